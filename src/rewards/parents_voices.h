// The parents' own voices (scene "Parents_Voices", reached from the
// parents' area behind the gate): every spoken line of every game, one
// card each, game by game, swiped through on a list view with a scroll bar
// under it. The buttons below act on the card in the middle:
//
// - record: listens through the capture device (voice_capture.h) until
//   "done" or ten seconds; the take is trimmed and levelled
//   (voice_take.h) and waits beside the recordings; a take of silence
//   keeps nothing and says so;
// - listen: the waiting take, else the kept recording, else the game's own;
// - keep: the waiting take becomes the line's voice from the next scene on;
// - remove: the game's own voice again.
//
// No microphone, or one that refuses, is said on the message line. The back
// key stops a recording without keeping it, else leaves for the parents'
// area; the home button goes to the main menu. Nothing checks the language
// of a recording: a family may speak its own dialect or language.
#pragma once

#include <string>
#include <vector>

#include "kit/scene_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/voice_take.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/ui/list_view.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "rewards/own_voices.h"

namespace kudak {

class ParentsVoices : public SceneController {
  KUDAK_COMPONENT(ParentsVoices)

  Ref<ListView> listView;
  Ref<Scrollbar> scrollbar;
  Ref<Text> message;
  Ref<Object> recordPanel;  // shown while listening to the microphone
  Ref<Text> recordTime;
  Ref<AudioSource> listenSource;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void LateUpdate() override;

  // One card on (+1) or back (-1), for the arrows beside the list.
  void Step(int step);
  void Record();
  void StopRecording();  // "done": the take so far is kept waiting
  void CancelRecording();
  void Listen();
  void Keep();
  void Remove();
  void GoBack();
  void GoHome();

  // The line in the middle of the list; -1 when there are none.
  int Current() const;
  const std::vector<VoiceLine>& lines() const { return lines_; }
  bool recording() const { return recording_; }
  // What a card says about whose voice a line has now.
  std::string Whose(const VoiceLine& line);
  static std::string GameTitle(const std::string& group);
  // The index's lines with the main menu's first: every child hears those.
  static std::vector<VoiceLine> MenuFirst(std::vector<VoiceLine> lines);

 private:
  Sequence Record_Co(std::string clip);
  void Say(const std::string& text);
  void ShowRecordPanel(bool shown);
  void RefreshCards();
  Object* Provide(ListView& view, int index);

  std::vector<VoiceLine> lines_;
  SequenceHandle recordingRun_;
  Subscriptions barMoved_;
  bool recording_ = false, stopAsked_ = false;
  int shownLine_ = -2;  // the scroll bar follows the list only when this changes
};

}  // namespace kudak
