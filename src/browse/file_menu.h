// Key "f": the file menu, and saving and loading a project with its
// comments, each failure told on row 48.
#pragma once

#include <string>

#include "core/workspace.h"
#include "project/comment_file.h"
#include "project/project_file.h"

namespace morva {

// "[A]SCII export [S]ave [L]oad", then the name; the project NAME.mrv and
// its comments NAME.mrc are saved or loaded together.
void fileMenu(Workspace& ws);

// Writes the project file under `name` (extension included), replacing an
// existing one whole.  A failure is shown on row 48 and gives false.
bool saveProject(Workspace& ws, const std::string& name);

// Loads the project file `name` (project/project_file) and the comments
// beside it (projectCommentFile), and says on row 48 what happened: the
// refusal (false), the warning, why the comments were refused, or
// "Loaded x.mrv" ("Loaded x.mrv and x.mrc" when comments came with it).
bool loadProject(Workspace& ws, const std::string& name);

// Writes the workspace's comments to `name`, replacing the file whole.  A
// failure is shown on row 48 and gives false.
bool saveComments(Workspace& ws, const std::string& name);

}  // namespace morva
