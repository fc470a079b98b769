#ifndef ISIMPLETCPCALLBACK_H_INCLUDED
#define ISIMPLETCPCALLBACK_H_INCLUDED

// Told by a SimpleTCPClient when its link comes up or goes down. Called on the client's
// worker thread, without the client's lock held: a callback may queue data on the client.
class ISimpleTCPCallback {
 public:
  virtual ~ISimpleTCPCallback() {}
  virtual void OnConnect() {}
  virtual void OnDisconnect() {}
};

#endif
