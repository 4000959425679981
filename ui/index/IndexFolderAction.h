// "Index this folder": the action that builds the index of the main
// window's current folder in the background (IndexJobs.h), its progress on
// the main window's status line. The same action sits on the folder
// listing dialog's right-click menu and on the folder field's (Drive1),
// so a folder can be indexed where it is picked.
//
// Contract: MakeIndexFolderAction gives an action owned by PARENT, named
// NAME, with its hint; triggered, it starts the build of MAIN's Dir1
// folder. Failure: a build already running for that folder is left to
// finish (IndexJobs::Start refuses it) and nothing else happens.
#pragma once

class QAction;
class QObject;

namespace gleaner {

class TfrmMain;

QAction* MakeIndexFolderAction(QObject* parent, const char* name, TfrmMain* main);

}  // namespace gleaner
