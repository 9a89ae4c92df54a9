/*
 * Turns a frame range and a file name pattern into a series of images rendered in one cycle. The
 * text is parsed into an ORV_FrameRange and expanded to paths; Orv_AppRenderFrames then sets up a
 * session and hands over to Orv_AppRenderFrameRange, which opens the solution files and drives a
 * FrameRun. For each frame the run sets the host time, takes a solution from the importer or
 * leaves it to the cycle, and writes the image. Parsing and the pattern check have to come first,
 * since the later steps rely on a step of at least 1 and a run of # in the name.
 */
#include "apps/orvane/ORV_AppFrames.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "apps/orvane/ORV_AppCommands.h"
#include "apps/orvane/ORV_AppRenderCycle.h"
#include "apps/orvane/ORV_AppSession.h"
#include "apps/orvane/ORV_AppWindows.h"
#include "environment/ORV_Environment.h"
#include "files/ORV_IOManager.h"
#include "files/ORV_IOParams.h"
#include "files/ORV_SolutionWorker.h"
#include "host/Bitmap.h"
#include "host/BitmapIO.h"
#include "host/Interface.h"
#include "modules/ORV_IOWorker.h"
#include "platform/ORV_CriticalSection.h"
#include "system/ORV_System.h"

namespace fs = std::filesystem;

namespace {

// Frames of one run at most: each has its file name checked before the work.
constexpr int64_t kMaxFrames = 1000000;

std::string Quoted(const std::string& text) { return "'" + ORV_AppResponder::OneLine(text, 200) + "'"; }

// The last run of # in the file name part of pattern: its start and length
// (length 0 when there is none).
void HashRun(const std::string& pattern, size_t& at, size_t& length) {
  // The search stops at the start of the file name, so a # in a folder name is not used. For
  // out/a#_###.png the name starts at 4 and the last # is at 9; the loop walks back to 7 and halts
  // at the underscore, giving at 7 and length 3.
  const size_t name = pattern.size() - fs::path(pattern).filename().string().size();
  const size_t end = pattern.find_last_of('#');
  at = length = 0;
  if (end == std::string::npos || end < name) return;
  size_t begin = end;
  while (begin > name && pattern[begin - 1] == '#') --begin;
  at = begin;
  length = end - begin + 1;
}

// A whole number of at most nine digits, maybe negative, at text[at];
// at moves past it.
bool ReadNumber(const std::string& text, size_t& at, int& value) {
  // Nine digits keep the value inside int, and a tenth makes the call fail instead of splitting
  // the number in two. at and value change only on success. The cast to unsigned char is needed
  // because isdigit is undefined for negative values.
  const bool negative = at < text.size() && text[at] == '-';
  size_t end = at + (negative ? 1 : 0);
  const size_t digits = end;
  int64_t n = 0;
  while (end < text.size() && end - digits < 9 && std::isdigit(static_cast<unsigned char>(text[end])))
    n = n * 10 + (text[end++] - '0');
  if (end == digits || (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))) return false;
  value = int(negative ? -n : n);
  at = end;
  return true;
}

// A frame whose image is already whole: a regular file that reads as an image.
bool FrameDone(const std::string& path) {
  // The file is really loaded, so with --resume one that is there but does not read is rendered
  // again.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  Bitmap image;
  std::string why;
  return LoadBitmap(path, image, why);
}

// Deletes an importer or exporter (closing it) when the run ends.
struct WorkerDeleter {
  void operator()(ORV_IOWorker* worker) const {
    if (worker) worker->DeleteThis();
  }
};
using Worker = std::unique_ptr<ORV_IOWorker, WorkerDeleter>;

// The solution files of the run: the one --load serves frames from, the one
// --save stores every solved frame in.
bool OpenSolutionFiles(ORV_System& system, const ORV_SceneOptions& scene, const ORV_FrameRange& range, Worker& importer,
                       Worker& exporter, std::string& error) {
  // A worker stays null when its option is empty, which the run takes as nothing to load or
  // nothing to store. The caller's Worker objects own them as soon as they are made, so they are
  // released even when Open fails.
  ORV_IOManager* io = system.GetIOManager();
  if (!scene.load.empty()) {
    importer.reset(io->CreateImport(scene.load.c_str()));
    ORV_IOParams params(&system);
    params.m_FileName = scene.load.c_str();
    if (!importer || !importer->Open(params)) {
      error = "cannot read solution " + Quoted(scene.load);
      return false;
    }
  }
  if (!scene.save.empty()) {
    exporter.reset(io->CreateExport(scene.save.c_str()));
    ORV_IOParams params(&system);
    params.m_FileName = scene.save.c_str();
    // Only the two ends go to the exporter, not the step; TransferFrame is later called just for
    // the frames that were solved.
    params.m_UseRange = true;
    params.m_FirstFrame = range.first;
    params.m_LastFrame = range.last;
    // The user named the file: that answers whether to replace it.
    params.m_AskBeforeReplacing = false;
    if (!exporter || !exporter->Open(params)) {
      error = "cannot write solution " + Quoted(scene.save);
      return false;
    }
  }
  return true;
}

}  // namespace

bool Orv_AppCheckAnimationRange(const ORV_FrameRange& range, const std::string& option, std::string& error) {
  const Interface* ip = GetCOREInterface();
  const int tpf = ip->GetTicksPerFrame();
  // Whole division turns ticks into frames: with 160 ticks a frame, an end at 16000 is frame 100.
  // Both ends of the range must fit even if the step never reaches the last one: 0-10:4 renders 0,
  // 4 and 8, yet 10 has to lie inside.
  const int first = ip->GetAnimRange().Start() / tpf, last = ip->GetAnimRange().End() / tpf;
  if (range.first >= first && range.last <= last) return true;
  error = option + " lies outside the scene's animation range, frames " + std::to_string(first) + " to " +
          std::to_string(last);
  return false;
}

namespace {

// A frame adds to one counter only. kept covers a calculated solution that still holds as well as
// a stored one.
struct FrameCounts {
  int solved = 0, kept = 0, loaded = 0, skipped = 0;
};

// The run after the scene and settings are in the session.
class FrameRun {
 public:
  // calculate: the session's solution is not to be used as it is (the
  // first frame solves unless one is loaded).
  FrameRun(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image, const std::string& pattern,
           bool calculate)
      : m_Session(session),
        m_Image(image),
        m_Pattern(pattern),
        m_Cycle(session, camera, image),
        m_Calculate(calculate) {}

  // Skipped frames never reach OneFrame, so they do not open the cycle. The first failure ends the
  // run, with the frame number put in front of its reason. importer and exporter may be null.
  bool Run(const ORV_FrameRange& range, ORV_IOWorker* importer, ORV_IOWorker* exporter, std::string& error) {
    m_Importer = importer;
    m_Exporter = exporter;
    // One bitmap serves all the frames, so a size that cannot be had fails before any rendering.
    if (!m_Bitmap.Resize(m_Image.width, m_Image.height)) {
      error = "cannot make a " + std::to_string(m_Image.width) + " x " + std::to_string(m_Image.height) + " image";
      return false;
    }
    for (int frame : range.Frames()) {
      const std::string path = Orv_AppFramePath(m_Pattern, frame);
      if (m_Image.resume && FrameDone(path)) {
        m_Session.Status("Frame " + std::to_string(frame) + ": " + path + " is there, skipped");
        ++m_Counts.skipped;
        continue;
      }
      if (!OneFrame(frame, path, error)) {
        error.insert(0, "frame " + std::to_string(frame) + ": ");
        return false;
      }
    }
    // Reached only when no frame failed. If every frame was skipped, this runs on a cycle that was
    // never opened.
    m_Cycle.Close();
    return true;
  }
  const FrameCounts& Counts() const { return m_Counts; }

 private:
  bool OneFrame(int frame, const std::string& path, std::string& error) {
    ORV_System& system = m_Session.System();
    // Multiplied in 64 bits before it is narrowed; frame 25 at 160 ticks a frame gives 4000.
    const int32_t t = int32_t(int64_t(frame) * GetCOREInterface()->GetTicksPerFrame());
    GetCOREInterface()->SetTime(t, false);
    const bool first = !m_Opened;
    // Opened here and not in Run, so the host already stands at the first frame to be rendered,
    // and a resumed run with nothing left to do opens nothing.
    if (first && !m_Cycle.Open(error)) return false;
    m_Opened = true;
    std::string how;
    // The stored solution has to be in the environment before the cycle renders. A frame it does
    // not cover ends the run; it is not calculated instead.
    if (m_Importer && !Serve(frame, t, how, error)) return false;
    // A calculation of this frame sets the solution's frame: the mark shows it.
    const int solvedBefore = system.m_SolutionFrame;
    // If INT_MIN is still there after Frame, no calculation ran and the solution was reused. The
    // old value is then put back before the failure check, so the mark does not stay behind after
    // a failed frame either.
    system.m_SolutionFrame = INT_MIN;
    // Makes the first rendered frame calculate. Later frames leave the flag alone, or a solution
    // that still holds would be thrown away each time. With an importer, Serve has already settled
    // the matter.
    if (!m_Importer && first && m_Calculate) system.m_SolutionReady = false;
    m_Session.Status("Frame " + std::to_string(frame) + " (time " + std::to_string(t) + ")...");
    const bool framed = m_Cycle.Frame(t, m_Bitmap, error);
    const bool solved = system.m_SolutionFrame != INT_MIN;
    if (!solved) system.m_SolutionFrame = solvedBefore;
    if (!framed) return false;
    if (!m_Importer) {
      how = solved ? "solved" : "solution kept";
      ++(solved ? m_Counts.solved : m_Counts.kept);
      // Stored at once, while the environment still holds this frame's solution. A kept frame adds
      // nothing to the file.
      if (solved && m_Exporter && !m_Exporter->TransferFrame(frame, system.GetEnvironment())) {
        error = "cannot store its solution";
        return false;
      }
    }
    if (!Orv_AppWriteImage(m_Bitmap, m_Image, path, error)) return false;
    m_Session.Status("Frame " + std::to_string(frame) + ": " + how + ", wrote " + path);
    return true;
  }

  // The stored solution for the frame, read when the one in hand does not
  // hold for it.
  bool Serve(int frame, int32_t t, std::string& how, std::string& error) {
    // The environment is reused while it has instances and validates for t, so frames within one
    // validity interval cost a single read of the file.
    ORV_System& system = m_Session.System();
    ORV_Environment* env = system.GetEnvironment();
    if (env->m_Instances.Count() > 0 && system.ValidateEnvironment(t) == ORV_ENV_VALID) {
      how = "stored solution kept";
      ++m_Counts.kept;
      return true;
    }
    // The count before the read shows whether the import itself reported something; without it,
    // Latest could return a message from an earlier step as the reason.
    const size_t before = m_Session.Responder().Messages().size();
    bool read;
    {
      ORV_Lock lock(system.m_EnvironmentLock);
      read = m_Importer->TransferFrame(frame, env);
    }
    // A read that succeeds is not enough: the solution must also match the scene at t.
    if (!read || system.ValidateEnvironment(t) != ORV_ENV_VALID) {
      error = m_Session.Responder().Messages().size() > before
                  ? ORV_AppResponder::OneLine(m_Session.Responder().Latest())
                  : "the stored solution has none for this frame";
      return false;
    }
    // Set only after validation, so a stored solution that does not match is not marked ready
    // here.
    system.m_SolutionReady = true;
    how = "read from the stored solution";
    ++m_Counts.loaded;
    return true;
  }

  ORV_AppSession& m_Session;
  // A reference, so the caller's options must outlive the run.
  const ORV_ImageOptions& m_Image;
  std::string m_Pattern;
  ORV_AppRenderCycle m_Cycle;
  Bitmap m_Bitmap;
  // Both workers are borrowed; Orv_AppRenderFrameRange owns them.
  ORV_IOWorker* m_Importer = nullptr;
  ORV_IOWorker* m_Exporter = nullptr;
  bool m_Calculate;
  // Set by the first frame that is rendered, which with --resume need not be the first of the
  // range.
  bool m_Opened = false;
  FrameCounts m_Counts;
};

}  // namespace

std::vector<int> ORV_FrameRange::Frames() const {
  std::vector<int> frames;
  // Needs a step of at least 1, or the loop would not end. The 64-bit counter lets the last
  // addition go past the top of int without overflowing.
  for (int64_t f = first; f <= last; f += step) frames.push_back(int(f));
  return frames;
}

bool Orv_AppParseFrames(const std::string& text, ORV_FrameRange& range, std::string& error) {
  // A minus is a sign where a number starts and the separator after one: -5--1:2 reads as first
  // -5, last -1, step 2, which gives frames -5, -3 and -1. Text left over after the last number is
  // an error. On failure range may be partly filled.
  size_t at = 0;
  bool ok =
      ReadNumber(text, at, range.first) && at < text.size() && text[at++] == '-' && ReadNumber(text, at, range.last);
  range.step = 1;
  if (ok && at < text.size()) ok = text[at++] == ':' && ReadNumber(text, at, range.step);
  if (!ok || at != text.size()) {
    error = "--frames " + Quoted(text) + " is not a frame range (A-B or A-B:STEP)";
    return false;
  }
  if (range.last < range.first) {
    error = "--frames " + Quoted(text) + ": the last frame comes before the first";
    return false;
  }
  if (range.step < 1) {
    error = "--frames " + Quoted(text) + ": the step must be 1 or more";
    return false;
  }
  // The number of frames is this quotient plus one, hence >=. 0-999999 gives 999999 and passes
  // with a million frames; 0-1000000 is refused.
  if ((int64_t(range.last) - range.first) / range.step >= kMaxFrames) {
    error = "--frames " + Quoted(text) + ": more than " + std::to_string(kMaxFrames) + " frames";
    return false;
  }
  return true;
}

bool Orv_AppCheckFramePattern(const std::string& pattern, std::string& error) {
  size_t at = 0, length = 0;
  HashRun(pattern, at, length);
  if (length > 0) return true;
  error = "-o " + Quoted(pattern) + " has no run of # for the frame number (as in out_####.png)";
  return false;
}

std::string Orv_AppFramePath(const std::string& pattern, int frame) {
  // Without a run both values stay 0 and the number would land in front of the whole pattern, so
  // the pattern must have passed Orv_AppCheckFramePattern.
  size_t at = 0, length = 0;
  HashRun(pattern, at, length);
  // The sign takes one place of the run, as printf's zero padding does.
  std::string number = std::to_string(frame < 0 ? -int64_t(frame) : int64_t(frame));
  // With out_####.png, frame 7 becomes out_0007.png. Frame -7 is padded to three digits before the
  // sign is added, giving out_-007.png, and 12345 is longer than the run and stays whole.
  const size_t digits = frame < 0 && length > 0 ? length - 1 : length;
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  if (frame < 0) number.insert(0, 1, '-');
  return pattern.substr(0, at) + number + pattern.substr(at + length);
}

bool Orv_AppFrameOutputs(const ORV_FrameRange& range, const std::string& pattern, std::vector<std::string>& outputs,
                         std::string& error) {
  if (!Orv_AppCheckFramePattern(pattern, error)) return false;
  const std::vector<int> frames = range.Frames();
  // Paths are added behind what the caller already has; after a failure those added so far remain
  // in outputs.
  outputs.reserve(outputs.size() + frames.size());
  for (int frame : frames) {
    outputs.push_back(Orv_AppFramePath(pattern, frame));
    if (!Orv_AppCheckImagePath(outputs.back(), error)) return false;
  }
  return true;
}

bool Orv_AppRenderFrames(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                         const ORV_ImageOptions& image, std::string& error) {
  // What can be checked without a scene comes first, so a mistake in the options ends the command
  // before a session is made.
  ORV_FrameRange range;
  std::vector<std::string> outputs;
  if (!Orv_AppParseFrames(image.frames, range, error) || !Orv_AppFrameOutputs(range, scene.output, outputs, error))
    return false;
  if (common.window && !ORV_AppWindows::CanShow(error)) return false;
  if (!scene.save.empty() && !Orv_AppCheckSolutionPath(scene.save, true, error)) return false;
  if (!scene.load.empty() && !Orv_AppCheckSolutionPath(scene.load, false, error)) return false;
  if (!scene.saveScene.empty() && !Orv_AppCheckScenePath(scene.saveScene, error)) return false;
  // The solution file joins the images, so LoadSceneWriting gets both kinds of output in one list.
  if (!scene.save.empty()) outputs.push_back(scene.save);

  ORV_AppSession session(common);
  INode* camera = nullptr;
  session.ApplyProgramDefaults(true);
  // The chain stops at the first failure and its order counts: the animation range and the camera
  // can be looked up only once the scene is loaded, and the settings are applied before the
  // renderer is prepared.
  if (!session.LoadSceneWriting(scene, outputs, error) ||
      !Orv_AppCheckAnimationRange(range, "--frames " + image.frames, error) ||
      !Orv_AppRenderCamera(session, image.camera, camera, error) || !session.ApplySettings(calc, error) ||
      !Orv_AppPrepareRenderer(session, image, scene.saveScene, error) ||
      !Orv_AppRenderFrameRange(session, camera, image, range, scene, true, error))
    return false;
  session.Responder().PrintNotes(stderr);
  return true;
}

bool Orv_AppRenderFrameRange(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image,
                             const ORV_FrameRange& range, const ORV_SceneOptions& files, bool calculate,
                             std::string& error) {
  // Declared before run, so they are destroyed after it and its borrowed pointers stay valid.
  Worker importer, exporter;
  if (!OpenSolutionFiles(session.System(), files, range, importer, exporter, error)) return false;
  FrameRun run(session, camera, image, files.output, calculate);
  // Discard has to come before the return, where the Worker's deleter closes the exporter. With no
  // exporter the cast yields null and nothing is discarded.
  if (!run.Run(range, importer.get(), exporter.get(), error)) {
    // A run that failed or was stopped leaves any earlier solution file as
    // it was; the images written so far are whole and --resume keeps them.
    if (auto* file = dynamic_cast<ORV_SolutionWorker*>(exporter.get())) file->m_CBFile.Discard();
    return false;
  }
  // Closed here and not left to the deleter, which has no way to report a failure.
  if (exporter && !exporter->Close()) {
    error = "cannot write solution " + Quoted(files.save);
    return false;
  }
  const FrameCounts& n = run.Counts();
  // Skipped frames are not in the total: with 2 solved, 5 kept and 3 already there, it says 7
  // rendered.
  session.Status("Rendered " + std::to_string(n.solved + n.kept + n.loaded) + " frames: " + std::to_string(n.solved) +
                 " solved, " + std::to_string(n.kept) + " with the solution kept, " + std::to_string(n.loaded) +
                 " read from the stored solution, " + std::to_string(n.skipped) + " already there");
  return true;
}

bool Orv_AppCheckFrame(int frame, std::string& error) {
  ORV_FrameRange range;
  // A range of one frame, with step left at its default of 1, lets the range check do the work.
  range.first = range.last = frame;
  return Orv_AppCheckAnimationRange(range, "--frame " + std::to_string(frame), error);
}
