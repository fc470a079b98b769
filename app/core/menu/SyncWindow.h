#ifndef SYNCWINDOW_H_INCLUDED
#define SYNCWINDOW_H_INCLUDED

class Context;
class SyncManager;

// The menu's sync window over the program's aircraft, flight plans and logbook and its
// account. The caller holds the returned reference (the GUI root holds another).
SyncManager* makeSyncWindow(Context& context);

#endif
