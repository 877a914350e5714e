/*
 * Lets a parent browse the spoken lines and act on the card at the centre. Start fills the list
 * and ties the scroll bar to it; after that, the buttons find their line through Current, pass its
 * clip to OwnVoices and refresh the cards. A recording runs as a sequence across frames, and
 * recording_ holds off stepping, listening, keeping and removing until it ends. It ends in
 * Record_Co or in CancelRecording, and both must close the microphone, resume the music, hide the
 * panel and give the back key back to GoBack.
 */
#include "rewards/parents_voices.h"

#include <algorithm>
#include <map>

#include "kit/audio_controller.h"
#include "kit/navigation.h"
#include "platform/audio/voice_capture.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "rewards/voice_line_cell.h"

namespace kudak {

namespace {
// The music would be heard in the take: it holds while the microphone listens.
void HoldMusic(bool hold) {
  AudioController* audio = AudioController::instance.Get();
  AudioSource* music = audio ? audio->bgAudioSource.Get() : nullptr;
  if (!music) return;
  // Acts on the source's present state: music that was already silent is not paused, and only a
  // paused source is resumed.
  if (hold && music->isPlaying()) music->Pause();
  else if (!hold && music->isPaused()) music->UnPause();
}

const char* kNoMicrophone = "میکروفونی پیدا نشد یا اجازهٔ ضبط داده نشد. میکروفون را وصل کنید یا اجازه دهید و دوباره بزنید.";
const char* kNothingHeard = "صدایی شنیده نشد و چیزی نگه داشته نشد. نزدیک‌تر بگویید و دوباره ضبط کنید.";
const char* kTakeReady = "ضبط شد. گوش کنید؛ اگر خوب بود «نگه دار» را بزنید.";
const char* kTakeCapped = "ضبط پس از ۱۰ ثانیه تمام شد. گوش کنید؛ اگر خوب بود «نگه دار» را بزنید.";
const char* kTakeNotSaved = "ضبط ذخیره نشد. دوباره امتحان کنید.";
const char* kCancelled = "ضبط نگه داشته نشد.";
const char* kKept = "نگه داشته شد. از این پس بازی این جمله را با صدای شما می‌گوید.";
const char* kNothingToKeep = "اول ضبط کنید، بعد نگه دارید.";
const char* kRemoved = "صدای شما برداشته شد. بازی این جمله را با صدای خودش می‌گوید.";
const char* kNothingToRemove = "این جمله صدای ضبط‌شده‌ای ندارد.";
const char* kNoLines = "فهرست جمله‌ها پیدا نشد.";
const char* kNoStorage = "در این اجرا جایی برای نگه داشتن صدا نیست.";
const char* kWhoseTake = "ضبط تازه، هنوز نگه داشته نشده";
const char* kWhoseOwn = "با صدای شما";
const char* kWhoseGame = "با صدای بازی";

// Writes n digit by digit, so 12 becomes "۱۲". n must not be negative, because a minus sign has no
// place in the digit table.
std::string PersianNumber(int n) {
  static const char* kDigits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string out;
  for (char c : std::to_string(n)) out += kDigits[c - '0'];
  return out;
}
}  // namespace

void ParentsVoices::Fields(FieldVisitor& v) {
  KitFields(v);
  v.Required("listView", listView);
  v("scrollbar", scrollbar);
  v("message", message);
  v("recordPanel", recordPanel);
  v("recordTime", recordTime);
  v("listenSource", listenSource);
}

void ParentsVoices::Methods(MethodVisitor& m) {
  KitMethods(m);
  m("Next", [this] { Step(1); });
  m("Previous", [this] { Step(-1); });
  m("Record", [this] { Record(); });
  m("StopRecording", [this] { StopRecording(); });
  m("CancelRecording", [this] { CancelRecording(); });
  m("Listen", [this] { Listen(); });
  m("Keep", [this] { Keep(); });
  m("Remove", [this] { Remove(); });
  m("GoBack", [this] { GoBack(); });
  m("GoHome", [this] { GoHome(); });
}

std::string ParentsVoices::GameTitle(const std::string& group) {
  static const std::map<std::string, std::string> kTitles = {
      {"menu", "منوی بازی‌ها"},        {"animals", "حیوانات"},     {"shapes", "شکل‌ها"},
      {"fruit_buyers", "میوه فروشی"}, {"colors", "رنگ‌ها"},       {"clocks", "ساعت"},
      {"numbers", "اعداد"},           {"alphabet", "الفبا"},      {"star", "ستاره"},
      {"classic_hub", "دنیای کلاسیک"}, {"classic_levels", "دنیای کلاسیک: مرحله‌ها"}};
  auto it = kTitles.find(group);
  // A group without a title shows its own key, so its cards still say where they belong.
  return it != kTitles.end() ? it->second : group;
}

void ParentsVoices::Start() {
  onBackButton = [this] { GoBack(); };
  ShowRecordPanel(false);
  // The order is settled before the list is built, because the list, the scroll bar and the cells
  // all refer to a line by its index in lines_.
  lines_ = MenuFirst(OwnVoices::Lines(world()));
  if (lines_.empty()) Say(kNoLines);
  else if (!OwnVoices::CanRecord(world())) Say(kNoStorage);
  if (ListView* view = listView.Get()) {
    view->InitListView(static_cast<int>(lines_.size()), [this](ListView& lv, int index) { return Provide(lv, index); });
    // The offset is half the viewport less half a cell: with a width of 600 and a spacing of 200
    // it is 200, which leaves equal room on both sides.
    view->MovePanelToItemIndex(0, view->viewportWidth / 2 - view->itemSpacing / 2);
  }
  if (Scrollbar* bar = scrollbar.Get()) {
    // The handle covers one line's share of the bar but at least a twentieth: 10 lines give 0.1,
    // 200 lines give 0.05. An empty list fills the bar and avoids dividing by zero.
    bar->size = lines_.empty() ? 1 : std::max(0.05f, 1.0f / static_cast<float>(lines_.size()));
    barMoved_ += bar->onValueChanged.Add([this](float value) {
      ListView* view = listView.Get();
      if (!view || lines_.size() < 2) return;
      // Maps 0 .. 1 onto the first to the last index, rounded to the nearest: with 12 lines, 0.5
      // gives 5.5 and so index 6.
      const int index = static_cast<int>(std::lround(value * static_cast<float>(lines_.size() - 1)));
      view->MovePanelToItemIndex(index, view->viewportWidth / 2 - view->itemSpacing / 2);
    });
  }
}

std::vector<VoiceLine> ParentsVoices::MenuFirst(std::vector<VoiceLine> lines) {
  // The partition is stable, so lines within a game keep their order and a game's neighbouring
  // lines stay together, which Provide's counting needs.
  std::stable_partition(lines.begin(), lines.end(), [](const VoiceLine& l) { return l.group == "menu"; });
  return lines;
}

void ParentsVoices::Step(int step) {
  ListView* view = listView.Get();
  const int now = Current();
  if (!view || now < 0 || recording_) return;
  // At either end the step stays on the same card. The check above has ruled out an empty list, so
  // the upper bound is at least 0.
  const int to = std::clamp(now + step, 0, static_cast<int>(lines_.size()) - 1);
  view->MovePanelToItemIndex(to, view->viewportWidth / 2 - view->itemSpacing / 2);
}

void ParentsVoices::LateUpdate() {
  const int now = Current();
  // Current never returns the starting value -2, so the first pass always gets through, even with
  // no lines.
  if (now == shownLine_) return;
  shownLine_ = now;
  Scrollbar* bar = scrollbar.Get();
  // While a finger drags the bar, the bar leads the list and is not written back. Needing two
  // lines keeps the divisor above zero; index 3 of 12 lines gives 3 / 11, about 0.27.
  if (bar && !bar->isDragging() && lines_.size() > 1)
    bar->value = static_cast<float>(now) / static_cast<float>(lines_.size() - 1);
}

int ParentsVoices::Current() const {
  const ListView* view = listView.Get();
  // An empty list must leave here, since the clamp below needs an upper bound of at least 0.
  if (!view || lines_.empty()) return -1;
  return std::clamp(view->CurrentSnapIndex(), 0, static_cast<int>(lines_.size()) - 1);
}

std::string ParentsVoices::Whose(const VoiceLine& line) {
  // The waiting take is asked about first, so a line with both a take and a kept recording reads
  // as not yet kept.
  if (OwnVoices::HasTake(world(), line.clip)) return kWhoseTake;
  return OwnVoices::HasKept(world(), line.clip) ? kWhoseOwn : kWhoseGame;
}

Object* ParentsVoices::Provide(ListView& view, int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return nullptr;
  Object* cellObject = view.NewListViewItem();
  VoiceLineCell* cell = cellObject ? cellObject->GetComponent<VoiceLineCell>() : nullptr;
  if (!cell) return cellObject;
  const VoiceLine& line = lines_[static_cast<size_t>(index)];
  // "line 3 of 12" within its game, so the groups read as such.
  int first = index, last = index;
  while (first > 0 && lines_[static_cast<size_t>(first - 1)].group == line.group) --first;
  while (last + 1 < static_cast<int>(lines_.size()) && lines_[static_cast<size_t>(last + 1)].group == line.group) ++last;
  cell->Show(index, GameTitle(line.group) + " — جملهٔ " + PersianNumber(index - first + 1) + " از " +
                        PersianNumber(last - first + 1),
             line.text, Whose(line));
  return cellObject;
}

void ParentsVoices::RefreshCards() {
  ListView* view = listView.Get();
  if (!view) return;
  // Only cells the list holds now are rewritten; Provide asks Whose afresh when it fills a cell.
  for (const auto& item : view->ItemList()) {
    Object* o = item.cell.Get();
    VoiceLineCell* cell = o ? o->GetComponent<VoiceLineCell>() : nullptr;
    // A cell that has not been filled yet still has index -1 and is passed over.
    if (!cell || cell->index < 0 || cell->index >= static_cast<int>(lines_.size())) continue;
    if (Text* t = cell->state.Get()) t->text = Whose(lines_[static_cast<size_t>(cell->index)]);
  }
}

void ParentsVoices::Record() {
  const int line = Current();
  if (recording_ || line < 0) return;
  if (!OwnVoices::CanRecord(world())) {
    Say(kNoStorage);
    return;
  }
  // Playback would otherwise be heard in the take.
  if (AudioSource* s = listenSource.Get()) s->Stop();
  // The handle is kept so that CancelRecording can stop the sequence midway.
  recordingRun_ = StartSequence(Record_Co(lines_[static_cast<size_t>(line)].clip));
}

// The clip name is taken by value, so the sequence owns it across its waits.
Sequence ParentsVoices::Record_Co(std::string clip) {
  std::string why;
  // The microphone is opened before anything else changes, so a refusal can return with nothing to
  // undo.
  if (!world().System<VoiceCapture>().backend().Open(why)) {
    Log::Warning("own voices: cannot record: " + why);
    Say(kNoMicrophone);
    co_return;
  }
  Log::Info("own voices: recording '" + clip + "'");
  recording_ = true;
  // Clears a "done" pressed while nothing was recording, which would otherwise end this take
  // before its first frame.
  stopAsked_ = false;
  HoldMusic(true);
  ShowRecordPanel(true);
  onBackButton = [this] { CancelRecording(); };
  VoiceTake::Samples take;
  // The flag is looked at between frames, so after "done" the current pass still adds what was
  // heard up to then.
  while (!stopAsked_ && take.size() < static_cast<size_t>(VoiceTake::kMaxSamples)) {
    co_await NextFrame();
    VoiceTake::Samples heard = world().System<VoiceCapture>().backend().Read(world().deltaTime());
    take.insert(take.end(), heard.begin(), heard.end());
    if (Text* t = recordTime.Get())
      t->text = PersianNumber(static_cast<int>(take.size() / VoiceTake::kRate)) + " از " +
                PersianNumber(static_cast<int>(VoiceTake::kMaxSeconds)) + " ثانیه";
  }
  world().System<VoiceCapture>().backend().Close();
  recording_ = false;
  HoldMusic(false);
  ShowRecordPanel(false);
  onBackButton = [this] { GoBack(); };
  // Measured before the take is moved into Tidy, after which its size no longer tells anything.
  const bool capped = take.size() >= static_cast<size_t>(VoiceTake::kMaxSamples);
  VoiceTake::Samples tidy = VoiceTake::Tidy(std::move(take), OwnVoices::TargetRms(world(), clip));
  if (tidy.empty()) {
    Log::Info("own voices: the take of '" + clip + "' held only silence; nothing was kept");
    Say(kNothingHeard);
    co_return;
  }
  if (!OwnVoices::SaveTake(world(), clip, tidy)) {
    Say(kTakeNotSaved);
    co_return;
  }
  Log::Info("own voices: a take of '" + clip + "' waits to be kept");
  Say(capped ? kTakeCapped : kTakeReady);
  RefreshCards();
}

// Only raises the flag; Record_Co then leaves its loop and tidies and saves the take itself.
void ParentsVoices::StopRecording() { stopAsked_ = true; }

void ParentsVoices::CancelRecording() {
  if (!recording_) return;
  // The sequence is stopped first, so it cannot read from the closed microphone or save the take.
  // Its own closing steps will not run, so they are repeated here.
  StopSequence(recordingRun_);
  world().System<VoiceCapture>().backend().Close();
  recording_ = false;
  HoldMusic(false);
  ShowRecordPanel(false);
  onBackButton = [this] { GoBack(); };
  Log::Info("own voices: the recording was stopped without keeping it");
  Say(kCancelled);
}

void ParentsVoices::Listen() {
  const int line = Current();
  AudioSource* s = listenSource.Get();
  if (recording_ || line < 0 || !s) return;
  s->Stop();
  s->clip = OwnVoices::ForListening(world(), lines_[static_cast<size_t>(line)].clip);
  s->Play();
}

void ParentsVoices::Keep() {
  const int line = Current();
  if (recording_ || line < 0) return;
  if (AudioSource* s = listenSource.Get()) s->Stop();
  const std::string& clip = lines_[static_cast<size_t>(line)].clip;
  if (!OwnVoices::HasTake(world(), clip)) {
    Say(kNothingToKeep);
    return;
  }
  // RefreshCards follows so that the card's state text matches the new owner of the voice.
  Say(OwnVoices::Keep(world(), clip) ? kKept : kTakeNotSaved);
  RefreshCards();
}

void ParentsVoices::Remove() {
  const int line = Current();
  if (recording_ || line < 0) return;
  if (AudioSource* s = listenSource.Get()) s->Stop();
  Say(OwnVoices::Remove(world(), lines_[static_cast<size_t>(line)].clip) ? kRemoved : kNothingToRemove);
  RefreshCards();
}

void ParentsVoices::GoBack() {
  // Does nothing unless a recording runs; if one does, the microphone is closed and the music
  // resumed before the scene is left.
  CancelRecording();
  canPressBackButton = false;
  world().System<Navigation>().OpenCovered("Parents", 0);
}

void ParentsVoices::GoHome() {
  CancelRecording();
  canPressBackButton = false;
  world().System<Navigation>().OpenCovered("Main_Menu", 0);
}

void ParentsVoices::Say(const std::string& text) {
  if (Text* t = message.Get()) t->text = text;
}

void ParentsVoices::ShowRecordPanel(bool shown) {
  if (Object* o = recordPanel.Get()) o->SetActive(shown);
}

}  // namespace kudak
