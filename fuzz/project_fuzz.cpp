// Fuzz target: the readers of the project file, of the undo file and of the
// comment file with any bytes.
//
// Input: 1 byte mode, 2 bytes start address, 2 bytes length of the loaded
// range (taken modulo 4097), 1 byte count of labels already in the table
// (0..63), then the file.  Mode bit 0 clear: a project file, read with
// loadProject; set: "undo.tmp", read with readUndoFile.  Mode bit 1 clear:
// the rest of the input is the file as it stands.  Set: the file is built in
// its layout from a short description (so that label counts up to and past
// the table's 3001 records fit in a small input): 4 bytes count, 2 bytes
// first address, 1 byte address step, 1 byte name letter, 2 bytes how many
// bytes to cut off the end (modulo 64), 2 bytes position and 1 byte mask of
// a byte to flip, then the class bytes.  Mode bit 2 set (bits 0 and 1 then
// count for nothing): the rest of the input is a comment file, read with
// loadComments.
//
// Checked: a refused file changes nothing (classes, labels, undo state); an
// accepted one leaves the label table sorted with a count of 0 to 3000, the
// classes of the loaded range as the file holds them and every other class
// as it was.  A comment file is taken as decodeComments reads it: a refused
// one leaves no comment; an accepted one holds only non-empty comments of
// valid UTF-8 without control characters, and saved again gives exactly
// encodeComments, which reads back as the same comments.  The files live
// in a private temporary directory.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "browse/file_menu.h"
#include "browse/spawn_undo.h"
#include "text/cp437.h"
#include "core/file_store.h"
#include "core/undo_lock.h"
#include "fuzz_support.h"
#include "project/comment_file.h"
#include "project/undo_file.h"
#include "trace/labels.h"

using namespace morva;
using namespace morva::fuzz;

namespace {

const char kProjectName[] = "fuzz.mrv";
const char kCommentName[] = "fuzz.mrc";

bool sameLabels(const LabelTable& a, const LabelTable& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < kLabelRecords; ++i) {
    if (a.records[i].address != b.records[i].address || a.records[i].name != b.records[i].name) return false;
  }
  return true;
}

bool writeFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

bool fileExists(const char* name) { return ::access(name, F_OK) == 0; }

void appendInt32(std::string& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

// A file in the project or undo layout, built from the description.
std::string buildFile(ByteReader& in, bool undo, int32_t length) {
  const int32_t count = static_cast<int32_t>(in.u32());
  const int32_t first = in.word();
  const int32_t step = in.byte();
  const char letter = static_cast<char>('A' + in.byte() % 26);
  const size_t cut = in.word() % 64;
  const size_t flipAt = in.word();
  const uint8_t flipMask = in.byte();

  std::string out;
  for (int32_t i = 0; i < length; ++i) out.push_back(static_cast<char>(in.left() ? in.byte() : 2));
  // Records 0 to count, held to a few more than the table has.
  const int32_t shownCount = undo ? (count & 0xFFFF) : count;
  const int64_t records = std::min<int64_t>(int64_t{shownCount < 0 ? 0 : shownCount} + 1, kLabelRecords + 4);
  const std::string name = std::string(1, letter) + std::string(kLabelNameLength - 1, ' ');
  if (undo) {
    out += hex4(shownCount);
    for (int64_t i = 0; i < records; ++i) out += i + 1 == records ? "0000" : hex4(first + step * static_cast<int32_t>(i));
    for (int64_t i = 0; i < records; ++i) out += name;
  } else {
    appendInt32(out, count);
    for (int64_t i = 0; i < records; ++i) {
      appendInt32(out, i + 1 == records ? kEmptyLabelAddress : first + step * static_cast<int32_t>(i));
      out += name;
    }
  }
  out.resize(out.size() - std::min(cut, out.size()));
  if (flipAt < out.size()) out[flipAt] = static_cast<char>(out[flipAt] ^ flipMask);
  return out;
}

// The comment file `file` through loadComments, then saved again.
void checkCommentFile(Workspace& ws, const std::string& file) {
  if (!writeFile(kCommentName, reinterpret_cast<const uint8_t*>(file.data()), file.size())) {
    fail("cannot write the comment file");
  }
  ws.program.comments = {{0x1234, "before"}};
  CommentMap decoded;
  std::string reason;
  const bool decodes = decodeComments(file, decoded, reason);
  std::string message;
  const bool loaded = loadComments(ws, kCommentName, message);
  check(loaded == decodes, "loadComments takes what decodeComments takes");
  check(ws.program.comments == decoded, "the workspace holds the decoded comments");
  if (!loaded) {
    check(ws.program.comments.empty(), "a refused comment file leaves no comment");
    check(!reason.empty(), "a refused comment file gives its reason");
  } else {
    for (const auto& [address, text] : ws.program.comments) {
      std::u32string points;
      check(!text.empty(), "no empty comment");
      check(decodeUtf8(text, points), "comments are valid UTF-8");
      for (char32_t ch : points) check(ch >= 32 && ch != 127, "no control character in a comment");
    }
    CommentMap back;
    check(decodeComments(encodeComments(ws.program.comments), back, reason) && back == ws.program.comments,
          "encoded comments read back the same");
    std::string saved;
    check(saveComments(ws, kCommentName) && readWholeFile(kCommentName, int64_t{1} << 30, saved, reason), "the comments save");
    check(saved == encodeComments(ws.program.comments), "the saved file is the encoded comments");
  }
  std::remove(kCommentName);
}

}  // namespace

// The private directory of this fuzzing process, removed (empty) at exit.
char workFolder[] = "/tmp/morva-project-fuzz-XXXXXX";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every file the readers touch stays in a directory of its own.
  if (!::mkdtemp(workFolder) || ::chdir(workFolder) != 0) {
    std::perror("project_fuzz: temporary directory");
    std::abort();
  }
  std::atexit([] {
    std::remove(kUndoFileName);
    std::remove(kProjectName);
    std::remove(kCommentName);
    ::rmdir(workFolder);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t mode = in.byte();
  const int32_t start = in.word();
  const int32_t length = in.word() % 4097;
  const int presetLabels = in.byte() & 63;
  const bool undo = (mode & 1) != 0;

  Harness h;
  Workspace& ws = *h.ws;
  if (mode & 4) {
    checkCommentFile(ws, std::string(reinterpret_cast<const char*>(in.rest()), in.left()));
    return 0;
  }
  ws.program.startAddress = start;
  ws.program.endAddress = start + length - 1;
  for (int32_t i = 0; i < length; ++i) setClass(ws, start + i, 1 + (i * 7) % 14);
  for (int i = 0; i < presetLabels; ++i) addLabel(ws.program.labels, (start + i * 37) & 0xFFFF, "");
  ws.undoAvailable = undo;

  std::string file;
  if (mode & 2) {
    file = buildFile(in, undo, length);
  } else {
    file.assign(reinterpret_cast<const char*>(in.rest()), in.left());
  }
  const char* name = undo ? kUndoFileName : kProjectName;
  if (!writeFile(name, reinterpret_cast<const uint8_t*>(file.data()), file.size())) {
    fail("cannot write the input file");
  }
  // The undo file is read back only as the file this run wrote: hold it
  // as a spawn would, so that the reader gets as far as its contents.
  if (undo) {
    ws.undoFile.fd = ::open(kUndoFileName, O_RDONLY | O_CLOEXEC);
    std::string why;
    if (ws.undoFile.fd < 0 || !recordWritten(ws.undoFile, why)) fail("cannot hold the input file");
  }

  const auto classesBefore = ws.program.classes;
  const auto labelsBefore = ws.program.labels;
  const bool undoBefore = ws.undoAvailable;

  std::string reason;
  bool accepted = false;
  try {
    accepted = undo ? readUndoFile(ws, reason) : loadProject(ws, kProjectName);
  } catch (const ProgramStopped&) {
    fail("reading a file stopped the program");
  }

  if (!accepted) {
    if (undo) check(!reason.empty(), "a refused undo gives its reason");
    check(ws.program.classes == classesBefore, "a refused file changes no class");
    check(sameLabels(ws.program.labels, labelsBefore), "a refused file changes no label");
    check(ws.undoAvailable == undoBefore, "a refused file keeps the undo state");
  } else {
    checkLabelTable(ws.program.labels);
    check(file.size() >= static_cast<size_t>(length), "an accepted file holds every class");
    for (int32_t a = 0; a < kAddressSpace; ++a) {
      const int32_t offset = (a - wrapAddress(start) + kAddressSpace) % kAddressSpace;
      const uint8_t want = offset < length ? static_cast<uint8_t>(file[static_cast<size_t>(offset)]) : classesBefore[a];
      check(ws.program.classes[a] == want, "classes of the range from the file, the rest unchanged");
    }
    if (undo) {
      check(!ws.undoAvailable, "an undo clears undoAvailable");
      check(!fileExists(kUndoFileName), "an undo deletes the undo file");
    } else {
      check(ws.undoAvailable == undoBefore, "a project load keeps the undo state");
    }
  }
  std::remove(kUndoFileName);
  std::remove(kProjectName);
  return 0;
}
