// The comment file beside a project: NAME.mrc, UTF-8 text, one line
// "XXXX text" per comment (four upper-case hex digits, a blank, the
// comment), sorted by address.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/workspace.h"

namespace morva {

using CommentMap = std::map<uint16_t, std::string>;

// The file's bytes for the comments, each line ended by a line feed.
std::string encodeComments(const CommentMap& comments);

// Reads the file's bytes.  Lines may come in any order and the last one may
// lack its line feed (a carriage return before it is dropped).  A line that
// is not "XXXX text", an empty comment, invalid UTF-8, a control character
// (C0, DEL or C1) or an address given twice makes the file damaged, and a
// comment longer than the comment prompt takes (kMaxAnswerLength
// characters) too long: false with the reason ("line N is damaged", "line
// N is too long"), `comments` left empty.
bool decodeComments(const std::string& bytes, CommentMap& comments, std::string& reason);

// The comment file of a project answer: "demo" gives "demo.mrc".
std::string commentFileName(const std::string& answer);
// The comment file beside a project file: "p.mrv" gives "p.mrc" (a name
// without ".mrv" gets ".mrc" appended).
std::string projectCommentFile(const std::string& project);

// Takes the comments of `name` in place of the workspace's.  Without such a
// file the workspace has no comments and `message` stays empty; a file that
// is refused leaves the workspace without comments: false with the reason
// in `message` (the name as given).
bool loadComments(Workspace& ws, const std::string& name, std::string& message);

}  // namespace morva
