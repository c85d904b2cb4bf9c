#include "project/comment_file.h"

#include <filesystem>

#include "text/cp437.h"
#include "text/visible_text.h"
#include "core/input_files.h"
#include "core/regular_file.h"

namespace morva {

namespace {

constexpr size_t kTextAt = 5;  // "XXXX " before the comment
// A comment on every address, each of the longest answer in four-byte
// characters, with a carriage return and a line feed.
constexpr int64_t kLargestCommentFile = int64_t{kAddressSpace} * (kTextAt + 4 * kMaxAnswerLength + 2);

bool hasControlCharacter(const std::u32string& text) {
  for (char32_t ch : text) {
    if (isControlCharacter(ch)) return true;
  }
  return false;
}

enum class LineCheck { kTaken, kDamaged, kTooLong };

// One line without its line feed.  A comment longer than the comment prompt
// takes is refused: the listing and the editor need never handle more.
LineCheck decodeLine(std::string line, CommentMap& comments) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() <= kTextAt || line[4] != ' ' || !isHex4(line.substr(0, 4))) return LineCheck::kDamaged;
  std::string text = line.substr(kTextAt);
  std::u32string points;
  if (!decodeUtf8(text, points) || hasControlCharacter(points)) return LineCheck::kDamaged;
  if (points.size() > kMaxAnswerLength) return LineCheck::kTooLong;
  const uint16_t address = wrapAddress(parseHex4(line.substr(0, 4)));
  return comments.emplace(address, std::move(text)).second ? LineCheck::kTaken : LineCheck::kDamaged;
}

}  // namespace

std::string encodeComments(const CommentMap& comments) {
  std::string bytes;
  for (const auto& [address, text] : comments) bytes += hex4(address) + " " + text + "\n";
  return bytes;
}

bool decodeComments(const std::string& bytes, CommentMap& comments, std::string& reason) {
  comments.clear();
  size_t at = 0;
  for (int lineNumber = 1; at < bytes.size(); ++lineNumber) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const LineCheck check = decodeLine(bytes.substr(at, end - at), comments);
    if (check != LineCheck::kTaken) {
      comments.clear();
      reason = "line " + std::to_string(lineNumber) + (check == LineCheck::kTooLong ? " is too long" : " is damaged");
      return false;
    }
    at = end + 1;
  }
  return true;
}

std::string commentFileName(const std::string& answer) { return answer + ".mrc"; }

std::string projectCommentFile(const std::string& project) {
  const std::string_view suffix = ".mrv";
  const bool hasSuffix = project.size() > suffix.size() && project.ends_with(suffix);
  return commentFileName(hasSuffix ? project.substr(0, project.size() - suffix.size()) : project);
}

bool loadComments(Workspace& ws, const std::string& name, std::string& message) {
  message.clear();
  // A project saved without comments may have no comment file at all.
  std::error_code ec;
  if (std::filesystem::symlink_status(name, ec).type() == std::filesystem::file_type::not_found) {
    ws.program.comments.clear();
    return true;
  }
  std::string bytes;
  std::string reason;
  CommentMap comments;
  const bool read = readWholeFile(name, kLargestCommentFile, bytes, reason);
  if (read) rememberInput(ws, FileRole::kComments, name);
  const bool ok = read && decodeComments(bytes, comments, reason);
  ws.program.comments = std::move(comments);
  if (!ok) message = "Project loaded without comments: " + name + ": " + reason;
  return ok;
}

}  // namespace morva
