#ifndef ITERRAINREBUILDPROGRESS_H_INCLUDED
#define ITERRAINREBUILDPROGRESS_H_INCLUDED

// Where the terrain rebuild shows how far it is, on the thread that runs it. The program's
// progress dialog answers renderAll as ProgressDialog::renderAll does; the terrain tool prints.
class ITerrainRebuildProgress {
 public:
  virtual ~ITerrainRebuildProgress() = default;
  // text: what is being done; fraction: 0 to 1. True when Cancel was pressed since the last
  // call (the rebuild remembers it).
  virtual bool renderAll(const wchar_t* text, double fraction) = 0;
  // A status line shown between the passes.
  virtual void showState(const wchar_t* text) { (void)text; }
};

#endif
