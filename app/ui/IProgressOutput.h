#ifndef IPROGRESSOUTPUT_H_INCLUDED
#define IPROGRESSOUTPUT_H_INCLUDED

// Where long work that cannot be cancelled reports how far it is.
class IProgressOutput {
 public:
  virtual ~IProgressOutput() {}
  // text: what is being done (not null); fraction: 0 to 1.
  virtual void putOutProgress(const wchar_t* text, double fraction) = 0;
};

#endif
