#ifndef INVALIDCHARDETECTOR_H_INCLUDED
#define INVALIDCHARDETECTOR_H_INCLUDED

#include <string>

// Decides, byte by byte over the UTF-8 text of an edit box from its start, which bytes may stay.
class IInvalidCharDetector {
 public:
  // True keeps the byte.
  virtual bool nextChar(char c) = 0;
  // The start of a text.
  virtual void reset() = 0;
  virtual ~IInvalidCharDetector() {}
};

// Digits, and "-" only as the very first byte.
class InvalidIntDetector : public IInvalidCharDetector {
 public:
  bool nextChar(char c) override;
  void reset() override;

 private:
  bool firstChar = true;
};

// An optional "-", digits, at most one "." and digits after it.
class InvalidDoubleDetector : public IInvalidCharDetector {
 public:
  bool nextChar(char c) override;
  void reset() override;

 private:
  int z = 0;  // 0 nothing read, 1 in the integer part, 2 in the fraction
};

// The text with the bytes the detector refuses removed (the detector is reset first). Every
// byte of a multi-byte character is refused by both detectors, so such a character goes whole.
std::string filterText(IInvalidCharDetector& detector, const std::string& utf8);

#endif
