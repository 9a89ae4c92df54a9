#include "host/BitmapIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/Bitmap.h"
#include "host/ExrFile.h"
#include "host/PngFile.h"
#include "host/RgbeFile.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A new, exclusively created temporary file beside the target. Commit flushes
// it to disk and renames it over the target; otherwise it is removed.
class ReplacementFile {
 public:
  ~ReplacementFile() {
    if (!m_Temp.empty() && !m_Committed) ::unlink(m_Temp.c_str());
  }

  bool Create(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(target, ec)) {
      fs::path resolved = fs::weakly_canonical(target, ec);
      if (!ec) target = resolved;
    }
    if (fs::is_directory(target, ec)) {
      error = "cannot write " + Quoted(path) + ": it is a directory";
      return false;
    }
    struct stat st {};
    m_KeepMode = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    m_Mode = st.st_mode & 07777;
    m_Target = target.string();
    static std::atomic<unsigned> counter{0};
    fs::path dir = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                         std::to_string(counter.fetch_add(1));
      fs::path temp = dir.empty() ? fs::path(name) : dir / name;
      int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        m_Temp = temp.string();
        return true;
      }
      if (errno != EEXIST) break;
    }
    error = "cannot write " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }

  const std::string& Temp() const { return m_Temp; }

  bool Commit(const std::string& path, std::string& error) {
    int fd = ::open(m_Temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
      int err = errno;
      if (fd >= 0) ::close(fd);
      error = "cannot write " + Quoted(path) + ": " + std::strerror(err);
      return false;
    }
    if (m_KeepMode) ::fchmod(fd, m_Mode);
    ::close(fd);
    if (::rename(m_Temp.c_str(), m_Target.c_str()) != 0) {
      error = "cannot write " + Quoted(path) + ": " + std::strerror(errno);
      return false;
    }
    m_Committed = true;
    // Make the rename itself durable; a failure here loses nothing.
    fs::path dir = fs::path(m_Target).parent_path();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
    return true;
  }

 private:
  std::string m_Target, m_Temp;
  bool m_Committed = false;
  bool m_KeepMode = false;
  mode_t m_Mode = 0;
};

const char* kKnownExtensions = "use .png, .exr or .hdr";

}  // namespace

ImageFormat ImageFormatFromPath(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return ImageFormat::PNG;
  if (ext == ".exr") return ImageFormat::EXR;
  if (ext == ".hdr") return ImageFormat::HDR;
  return ImageFormat::Unknown;
}

bool SaveBitmap(const Bitmap& bitmap, const std::string& path, std::string& error,
                const BitmapWriteOptions& options) {
  ImageFormat format = ImageFormatFromPath(path);
  if (format == ImageFormat::Unknown) {
    error = "cannot write " + Quoted(path) + ": unknown image format (" + kKnownExtensions + ")";
    return false;
  }
  return SaveBitmapAs(bitmap, path, format, error, options);
}

bool SaveBitmapAs(const Bitmap& bitmap, const std::string& path, ImageFormat format, std::string& error,
                  const BitmapWriteOptions& options) {
  if (bitmap.Empty()) {
    error = "cannot write " + Quoted(path) + ": the image is empty";
    return false;
  }
  if (format == ImageFormat::PNG && !options.srgb && !(options.gamma > 0.0f && options.gamma < 100.0f)) {
    error = "cannot write " + Quoted(path) + ": the gamma must be a positive number";
    return false;
  }
  ReplacementFile file;
  if (!file.Create(path, error)) return false;
  std::string why;
  bool ok = false;
  switch (format) {
    case ImageFormat::PNG:
      ok = WritePngFile(bitmap, file.Temp(), options.gamma, options.srgb, options.alpha, why);
      break;
    case ImageFormat::EXR:
      ok = WriteExrFile(bitmap, file.Temp(), options.exrFloat, options.alpha, why);
      break;
    case ImageFormat::HDR:
      ok = WriteRgbeFile(bitmap, file.Temp(), options.hdrRle, why);
      break;
    case ImageFormat::Unknown:
      why = std::string("unknown image format (") + kKnownExtensions + ")";
      break;
  }
  if (!ok) {
    error = "cannot write " + Quoted(path) + ": " + why;
    return false;
  }
  return file.Commit(path, error);
}

bool LoadBitmap(const std::string& path, Bitmap& bitmap, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "cannot read " + Quoted(path) + ": " + (fs::exists(path, ec) ? "not a file" : "no such file");
    return false;
  }
  Bitmap loaded;
  std::string why;
  bool ok = false;
  switch (ImageFormatFromPath(path)) {
    case ImageFormat::PNG:
      ok = ReadPngFile(path, loaded, why);
      break;
    case ImageFormat::EXR:
      ok = ReadExrFile(path, loaded, why);
      break;
    case ImageFormat::HDR:
      ok = ReadRgbeFile(path, loaded, why);
      break;
    case ImageFormat::Unknown:
      why = std::string("unknown image format (") + kKnownExtensions + ")";
      break;
  }
  if (!ok) {
    error = "cannot read " + Quoted(path) + ": " + why;
    return false;
  }
  bitmap = std::move(loaded);
  return true;
}
