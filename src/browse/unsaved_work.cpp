#include "browse/unsaved_work.h"

#include "browse/prompt.h"
#include "project/comment_file.h"
#include "project/project_file.h"
#include "project/region_file.h"
#include "project/saved_state.h"

namespace morva {

std::string workSnapshot(const Program& program) {
  // The record after the last label may keep the name of a deleted one,
  // which is no part of the work.  The project's layout has a fixed length
  // for the loaded range, so the comments that follow cannot pose as a part
  // of it.
  SavedState state = captureState(program);
  state.records.back().name = makeLabelName("");
  // No comment holds a control character: the regions after a NUL stay apart.
  return encodeProject(state) + encodeComments(program.comments) + '\0' + encodeRegions(program.regions);
}

void markWorkSaved(Workspace& ws) { ws.savedWork = workSnapshot(ws.program); }

bool workUnsaved(const Workspace& ws) { return workSnapshot(ws.program) != ws.savedWork; }

bool mayLeave(Workspace& ws) {
  if (!workUnsaved(ws)) return true;
  Console& con = ws.console;
  beginMessage(con);
  con.write(kUnsavedWorkQuestion);
  con.setColor(kColourText);
  return con.waitKey() == kKeyEsc;
}

}  // namespace morva
