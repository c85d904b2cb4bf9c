#include "browse/comment_file.h"

#include "browse/file_store.h"
#include "browse/line_editor.h"
#include "browse/prompt.h"
#include "console/cp437.h"

namespace morva {

namespace {

constexpr size_t kTextAt = 5;  // "XXXX " before the comment
// A comment on every address, each of the longest answer in four-byte
// characters, with a carriage return and a line feed.
constexpr int64_t kLargestCommentFile = int64_t{kAddressSpace} * (kTextAt + 4 * kMaxAnswerLength + 2);

bool hasControlCharacter(const std::u32string& text) {
  for (char32_t ch : text) {
    if (ch < 32 || ch == 127) return true;
  }
  return false;
}

// One line without its line feed; false when it is damaged.
bool decodeLine(std::string line, CommentMap& comments) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() <= kTextAt || line[4] != ' ' || !isHex4(line.substr(0, 4))) return false;
  const std::string text = line.substr(kTextAt);
  std::u32string points;
  if (!decodeUtf8(text, points) || hasControlCharacter(points)) return false;
  const uint16_t address = wrapAddress(parseHex4(line.substr(0, 4)));
  return comments.emplace(address, text).second;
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
    if (!decodeLine(bytes.substr(at, end - at), comments)) {
      comments.clear();
      reason = "line " + std::to_string(lineNumber) + " is damaged";
      return false;
    }
    at = end + 1;
  }
  return true;
}

std::string commentFileName(const std::string& answer) { return answer + ".mrc"; }

bool saveComments(Workspace& ws, const std::string& name) {
  std::string reason;
  if (!replaceFile(name, encodeComments(ws.program.comments), reason)) {
    showMessage(ws, writeFailureText("Cannot save ", utf8ToCp437(name), reason));
    return false;
  }
  return true;
}

bool loadComments(Workspace& ws, const std::string& name, std::string& message) {
  message.clear();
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

bool loadComments(Workspace& ws, const std::string& name) {
  std::string message;
  const bool ok = loadComments(ws, name, message);
  if (!ok) showMessage(ws, utf8ToCp437(message));
  return ok;
}

}  // namespace morva
