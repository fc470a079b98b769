/*
 * Abstract interface giving a chosen device's kind, name and address; the virtual destructor
 * allows deletion through a base pointer.
 */
#ifndef IDEVICEDESCRIPTOR_H_INCLUDED
#define IDEVICEDESCRIPTOR_H_INCLUDED

#include <string>

// An external device the user chose.
class IDeviceDescriptor {
 public:
  enum Type { BLUETOOTH = 0 };

  virtual int getType() const = 0;
  virtual std::string getName() const = 0;
  virtual std::string getAddress() const = 0;
  virtual ~IDeviceDescriptor() {}
};

#endif
