#ifndef RATEMEGUIELEMENT_H_INCLUDED
#define RATEMEGUIELEMENT_H_INCLUDED

#include "RateMeManager.h"

#include <irrlicht.h>

#include <string>

class CMBox;
class ILanguagePhrases;

// The rating prompt on screen: a chain of message boxes (do you like it, please rate) and the
// multi-line feedback dialog. An invisible element over the whole screen, the parent of the
// boxes and the dialog so that their answers reach it; the GUI tree owns it and it removes
// itself when the prompt ends. Create it with new and never delete it.
class RateMeGUIElement : public irr::gui::IGUIElement {
 public:
  RateMeGUIElement(irr::IrrlichtDevice* device, RateMeManager::StartRating startRating,
                   RateMeManager::SendFeedback sendFeedback, RateMeManager* ratemgr);
  ~RateMeGUIElement() override;

  // phrases may be null: the built-in English texts are used.
  void startLikeBox(const ILanguagePhrases* phrases);
  void startFeedbackBox(const ILanguagePhrases* phrases, const std::wstring& defaultText);

  bool OnEvent(const irr::SEvent& event) override;

  // The built-in English texts.
  static const ILanguagePhrases& builtInPhrases();
  // Feedback shorter than this many UTF-8 bytes is not sent.
  static constexpr size_t MIN_FEEDBACK_BYTES = 10;

 private:
  const std::wstring& text(const wchar_t* key) const;
  CMBox* box(const wchar_t* textKey, const wchar_t* positive, const wchar_t* negative, irr::f32 share);
  void onFeedback(const std::wstring& feedback, bool send);
  // Leaves the GUI tree; nothing of this element may be touched afterwards.
  void end();

  irr::IrrlichtDevice* device;
  RateMeManager::StartRating startRating;
  RateMeManager::SendFeedback sendFeedback;
  const ILanguagePhrases* phrases;
  CMBox* likeBox = nullptr;
  CMBox* rateBox = nullptr;
  CMBox* lastBox = nullptr;
  RateMeManager* ratemgr;
};

#endif
