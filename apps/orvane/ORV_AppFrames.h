#pragma once
// Frames of an animation on the command line: the range "A-B[:STEP]", the
// output pattern whose run of # becomes the zero-padded frame number, and
// render --frames, which renders each frame at its host time in one render
// cycle. The solution is kept while the environment's validity interval
// holds for the frame and calculated again where it ends (--load: read from
// the stored solution instead; --save: every solved frame into one file).
// Each image is written whole or not at all, so with --resume a killed run
// goes on with the frames whose image is missing.

#include <string>
#include <vector>

#include "apps/orvane/ORV_AppOptions.h"

class INode;
class ORV_AppSession;

struct ORV_FrameRange {
  int first = 0;
  int last = 0;
  int step = 1;
  std::vector<int> Frames() const;
};

// Parses "A-B" or "A-B:STEP" (A and B may be negative). False with the reason.
bool Orv_AppParseFrames(const std::string& text, ORV_FrameRange& range, std::string& error);
// The file name part of pattern must hold a run of #. False with the reason.
bool Orv_AppCheckFramePattern(const std::string& pattern, std::string& error);
// The pattern with its file name's last run of # replaced by the frame
// number, zero-padded to the run's length (wider numbers are not cut).
std::string Orv_AppFramePath(const std::string& pattern, int frame);

// The frames' image paths appended to outputs, each checked as an output
// (pattern first). False with the reason.
bool Orv_AppFrameOutputs(const ORV_FrameRange& range, const std::string& pattern, std::vector<std::string>& outputs,
                         std::string& error);
// The range inside the scene's animation range; option names it in the
// reason. False with the reason.
bool Orv_AppCheckAnimationRange(const ORV_FrameRange& range, const std::string& option, std::string& error);
// --frame N: the frame inside the scene's animation range. False with the reason.
bool Orv_AppCheckFrame(int frame, std::string& error);
// The frames for a session whose scene, settings and renderer are in place:
// files.output is the pattern, files.load and files.save (when not empty)
// the solution files; calculate: any solution in hand is not used as it is.
bool Orv_AppRenderFrameRange(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image,
                             const ORV_FrameRange& range, const ORV_SceneOptions& files, bool calculate,
                             std::string& error);
// orvane render --frames A-B[:STEP] -o PATTERN [--resume].
bool Orv_AppRenderFrames(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                         const ORV_ImageOptions& image, std::string& error);
