/*
 * Connects the codec to a Host: an observer turns progress calls into status texts, and pump and
 * cancel calls into calls on the host. CompressFile and DecompressFile each pass such an observer
 * to CompressPath or ExpandPath, then show an end text or a failure box. A failure that had its
 * box comes back as kFailed; other results pass through unchanged and without a box.
 */
#include "morvek/backup/codec_host.h"

#include <string>

#include "morvek/backup/codec_texts.h"
#include "platform/format.h"

namespace morvek {
namespace {

// Progress texts in the status line, shown when they change (a percent step takes many
// thresholds on a large file), and messages let through while compressing.
class HostProgress : public CodecObserver {
 public:
  HostProgress(Host& host, const char* format, std::string_view name, int file_number)
      : host_(host), format_(format), name_(name), file_number_(file_number) {}
  void OnProgress(std::uint32_t done, std::uint32_t total) override {
    std::string text = CodecProgressText(format_, name_, CodecPercent(done, total), file_number_);
    if (text == last_) return;
    last_ = text;
    host_.ShowStatus(text);
  }
  void OnPump() override { host_.PumpMessages(); }
  bool Cancelled() override { return host_.CancelRequested(); }
  // Whether any progress text was shown (none for an empty file).
  bool Shown() const { return !last_.empty(); }

 private:
  Host& host_;
  const char* format_;
  // A view, not a copy: the name must outlive this object, which lasts for one CompressFile or
  // DecompressFile call.
  std::string_view name_;
  int file_number_;
  // Empty until the first text is shown, which is what Shown relies on.
  std::string last_;
};

// Expanding lets no messages through: only the status line changes.
class HostExpandProgress : public HostProgress {
 public:
  using HostProgress::HostProgress;
  void OnPump() override {}
};

}  // namespace

// total is the divisor and must not be 0; 4,096 of 10,000 gives 409,600 / 10,000 = 40.
long CodecPercent(std::uint32_t done, std::uint32_t total) {
  // In 64 bits: the 32-bit product wraps from 42,949,673 bytes on.
  return static_cast<long>(static_cast<std::uint64_t>(done) * 100 / total);
}

std::string CodecProgressText(const char* format, std::string_view name, long percent,
                              int file_number) {
  // The view need not end in a null, so it is copied; the temporary lives until Format has
  // returned.
  return platform::Format(format, std::string(name).c_str(), percent, file_number,
                          kCodecFileTotal);
}

std::string CodecEndText(const char* format, std::string_view name) {
  return platform::Format(format, std::string(name).c_str());
}

CodecResult CodecFail(Host& host, std::string_view message) {
  host.MessageBox(message, kCodecFailCaption, BoxIcon::kNone, BoxButtons::kOk);
  return CodecResult::kFailed;
}

CodecResult CompressFile(Host& host, std::string_view source_path, std::string_view target_path,
                         std::string_view display_name, int file_number, int threads) {
  HostProgress progress(host, kCompressingText, display_name, file_number);
  CodecResult result = CompressPath(source_path, target_path, &progress, threads);
  // Returning here keeps the end text from following the box, and the caller gets kFailed in place
  // of kWriteFailed.
  if (result == CodecResult::kWriteFailed) return CodecFail(host, kCantWriteText);
  // Every non-empty file shows progress before its end.
  if (result == CodecResult::kDone && progress.Shown()) {
    host.ShowStatus(CodecEndText(kCompressedText, display_name));
  }
  return result;
}

void ShowCompressionEnd(Host& host, std::string_view display_name, int file_number,
                        std::uint64_t size) {
  // Matches CompressFile, which shows no end text when there was no progress.
  if (size == 0) return;
  host.ShowStatus(CodecProgressText(kCompressingText, display_name, 100, file_number));
  host.ShowStatus(CodecEndText(kCompressedText, display_name));
}

CodecResult DecompressFile(Host& host, std::string_view source_path, std::string_view target_path,
                           std::string_view display_name, int file_number,
                           const char** failure) {
  HostExpandProgress progress(host, kDecompressingText, display_name, file_number);
  bool header_failed = false;
  CodecResult result = ExpandPath(source_path, target_path, &progress, &header_failed);
  // A header failure takes precedence, as one box shows one text; kTruncated with a readable
  // header selects neither and returns without a box.
  const char* failed = header_failed                         ? kCantReadText
                       : result == CodecResult::kWriteFailed ? kCantWriteText
                                                             : nullptr;
  if (failed) {
    // Written only on failure: otherwise the caller's pointer keeps its earlier value.
    if (failure) *failure = failed;
    return CodecFail(host, failed);
  }
  if (result == CodecResult::kDone && progress.Shown()) {
    host.ShowStatus(CodecEndText(kDecompressedText, display_name));
  }
  return result;
}

}  // namespace morvek
