/*
 * Leads the user through the rating prompt by reacting to the answers of its own child boxes.
 * OnEvent tells the questions apart by comparing the event's caller with the stored box pointers,
 * and reports the decision to the manager. Each path then reaches the feedback dialog, whose
 * callback onFeedback ends the prompt, opens the dialog again or shows the closing box.
 */
#include "RateMeGUIElement.h"

#include "CMBox.h"
#include "ConstantLanguagePhrases.h"
#include "EditBoxDialog.h"
#include "GUI.h"
#include "StringUtils.h"

using namespace irr;
using namespace gui;

const ILanguagePhrases& RateMeGUIElement::builtInPhrases() {
  // Built at the first call and kept until the program ends, so phrases may hold its address.
  static const ConstantLanguagePhrases defaultPhrases = {
      {L"RateMeGUIElement::LIKE", L"Do you enjoy this application?"},
      {L"RateMeGUIElement::YES", L"Yes"},
      {L"RateMeGUIElement::NO", L"No"},
      {L"RateMeGUIElement::CANCEL", L"Cancel"},
      {L"RateMeGUIElement::SEND", L"Send"},
      {L"RateMeGUIElement::RATE_NOW", L"Rate Now"},
      {L"RateMeGUIElement::RATE", L"Please leave a positive rating/review. Our success depends on it."},
      {L"RateMeGUIElement::FEEDBACK",
       L"Please send feedback directly to the developers to influence future development according to your "
       L"needs:"},
      {L"RateMeGUIElement::SEND_ERROR", L"Error while sending feedback. Please check your internet connection."},
      {L"RateMeGUIElement::SEND_SUCCESS", L"Feedback successfully sent. Thank you for your feedback."},
      {L"RateMeGUIElement::FEEDBACK_TOO_SHORT", L"Feedback too short (less than 10 characters)."},
  };
  return defaultPhrases;
}

// ratemgr is used without a null test when an answer arrives, so it must be valid and outlive the
// element.
RateMeGUIElement::RateMeGUIElement(IrrlichtDevice* device, RateMeManager::StartRating startRating,
                                   RateMeManager::SendFeedback sendFeedback, RateMeManager* ratemgr)
    : IGUIElement(EGUIET_ELEMENT, device->getGUIEnvironment(), device->getGUIEnvironment()->getRootGUIElement(), -1,
                  core::recti(core::vector2di(0, 0), core::dimension2di(device->getVideoDriver()->getScreenSize()))),
      device(device),
      startRating(std::move(startRating)),
      sendFeedback(std::move(sendFeedback)),
      phrases(&builtInPhrases()),
      ratemgr(ratemgr) {
  drop();  // the GUI tree owns the element
}

RateMeGUIElement::~RateMeGUIElement() = default;

const std::wstring& RateMeGUIElement::text(const wchar_t* key) const {
  return phrases->getPhrase(key, &builtInPhrases());
}

CMBox* RateMeGUIElement::box(const wchar_t* textKey, const wchar_t* positive, const wchar_t* negative, f32 share) {
  CMBox* b = new CMBox(device, text(textKey), share, share, positive, negative, -1, -1, true, EGUIA_UPPERLEFT,
                       EGUIA_UPPERLEFT);
  addChild(b);  // its answer comes to this element
  return b;
}

void RateMeGUIElement::startLikeBox(const ILanguagePhrases* p) {
  // Only the pointer is kept and later boxes read it again, so the caller's phrases must live as
  // long as the prompt.
  phrases = p ? p : &builtInPhrases();
  likeBox = box(L"RateMeGUIElement::LIKE", text(L"RateMeGUIElement::YES").c_str(),
                text(L"RateMeGUIElement::NO").c_str(), 0.9f);
}

void RateMeGUIElement::startFeedbackBox(const ILanguagePhrases* p, const std::wstring& defaultText) {
  phrases = p ? p : &builtInPhrases();
  // The callback captures this element and turns a null text into an empty one. defaultText lets a
  // rejected feedback come back for further editing.
  auto* dialog = new EditBoxDialog(
      [this](EditBoxDialog*, const wchar_t* typed, bool ok) { onFeedback(typed ? typed : L"", ok); }, device,
      text(L"RateMeGUIElement::FEEDBACK").c_str(), text(L"RateMeGUIElement::SEND").c_str(),
      text(L"RateMeGUIElement::CANCEL").c_str(), defaultText.c_str(), true, false, L'\u00B7');
  addChild(dialog);
  dialog->enableMultLineEditing(2.5f);
  if (IGUIEditBox* edit = dialog->getEditBox()) edit->setID(GUI::MULTILINE_STRING_EDIT);
}

void RateMeGUIElement::end() {
  // The boxes and the dialog hold themselves while they report, so removing their parent here
  // is safe for them; this element is gone after the call.
  remove();
}

void RateMeGUIElement::onFeedback(const std::wstring& feedback, bool send) {
  if (!send) {
    end();
    return;
  }
  const std::string utf8 = convertWStringToUtf8String(feedback);
  // The limit counts UTF-8 bytes, not characters: nine ASCII letters are refused, while five
  // Cyrillic letters make 10 bytes and pass.
  if (utf8.size() < MIN_FEEDBACK_BYTES) {
    // The dialog is added before the message box, so the box comes later among the children and is
    // drawn over it. That box is not stored, so its OK matches no branch of OnEvent and the dialog
    // stays for another try.
    startFeedbackBox(phrases, feedback);
    box(L"RateMeGUIElement::FEEDBACK_TOO_SHORT", L"OK", nullptr, 0.75f);
    return;
  }
  // An empty sendFeedback takes the same error path as a failed send, and the typed text is kept.
  if (sendFeedback && sendFeedback(utf8)) {
    // Stored as lastBox because its answer is the one that ends the prompt in OnEvent.
    lastBox = box(L"RateMeGUIElement::SEND_SUCCESS", L"OK", nullptr, 0.75f);
  } else {
    startFeedbackBox(phrases, feedback);
    box(L"RateMeGUIElement::SEND_ERROR", L"OK", nullptr, 0.75f);
  }
}

bool RateMeGUIElement::OnEvent(const SEvent& event) {
  if (event.EventType == EET_GUI_EVENT) {
    const EGUI_EVENT_TYPE type = event.GUIEvent.EventType;
    const bool yes = type == EGET_MESSAGEBOX_YES;
    if (yes || type == EGET_MESSAGEBOX_NO) {
      IGUIElement* caller = event.GUIEvent.Caller;
      // The null test is needed because the box pointers are null while their box is not open; a
      // null caller would otherwise match them.
      if (caller && caller == likeBox) {
        // Cleared before the next box is made: the answered box may go away, and a later element
        // at the same address must not be taken for it.
        likeBox = nullptr;
        if (yes) {
          rateBox = box(L"RateMeGUIElement::RATE", text(L"RateMeGUIElement::RATE_NOW").c_str(),
                        text(L"RateMeGUIElement::CANCEL").c_str(), 0.9f);
        } else {
          ratemgr->setAskMeLater();
          startFeedbackBox(phrases, L"");
        }
        return true;
      }
      if (caller && caller == rateBox) {
        rateBox = nullptr;
        if (yes) {
          // Recorded before startRating runs, so the decision does not depend on what that call
          // does.
          ratemgr->setDontAskAgain();
          if (startRating) startRating();
        } else {
          ratemgr->setAskMeLater();
        }
        // Both answers go on to the feedback dialog, also when the rating was started.
        startFeedbackBox(phrases, L"");
        return true;
      }
      if (caller && caller == lastBox) {
        // The element may be destroyed here, so the return below touches no member.
        end();
        return true;
      }
    }
  }
  return IGUIElement::OnEvent(event);
}
