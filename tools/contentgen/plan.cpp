/*
 * Turns the content tables into a list of jobs and runs those whose inputs changed. LoadPlan lets
 * a Builder read the voice table, then each content.json, then the fonts; an entry becomes a job
 * with an id, a hash of its inputs, its output paths and a function that makes them. RunPlan
 * compares the hashes with the cache of the last run, shares the stale jobs among threads, deletes
 * files that no record names any more and writes the new cache. Jobs hold pointers into the tables
 * the Plan owns, so the Plan must live until they have run.
 */
#include "plan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "audio.h"
#include "draw.h"
#include "fonts.h"
#include "letters.h"
#include "node.h"
#include "pieces.h"
#include "program.h"
#include "shapes.h"
#include "speech.h"
#include "video.h"
#include "voice_index.h"

namespace contentgen {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kSoundRate = 22050;

// FNV-1a, 64 bits: fast, and plenty to tell one input from the next.
constexpr uint64_t kFnvBasis = 1469598103934665603ull;
// Takes the running hash and returns it advanced, so input fed in portions gives the same result
// as in one go; HashOfFile relies on that.
uint64_t FnvMix(uint64_t h, const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t h) {
  // Sixteen digits and the closing zero; the padding keeps the length fixed, so Jigsaw can take
  // the first seven digits.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string Fnv(const std::string& data) { return Hex(FnvMix(kFnvBasis, data.data(), data.size())); }

// Size and modification time: enough to notice a changed font or program
// without reading megabytes on every build.
std::string FileStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// A name with a slash is tested as it stands; a bare one is looked up along PATH, where an empty
// entry means the current directory. An empty result means not found.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(full.c_str(), X_OK) == 0) return full;
  }
  return "";
}

void MakeDirs(const std::string& file) { fs::create_directories(fs::path(file).parent_path()); }

// Names become parts of job ids and output paths, so slashes, dots and spaces must not get in.
void CheckName(const Node& where, const std::string& name) {
  bool ok = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!ok) where.Fail("names are lower-case letters, digits and '_'; '" + name + "' is not");
}

// The meaning of size depends on the kind: one number for an emoji (512 if absent), a pair for
// drawn layers. Done() has to come after ApplyEdges, which is handed the same entry. All this runs
// inside a job, so a misspelt picture key shows up when the picture is rendered, not when the
// tables are loaded.
Image RenderPicture(const Node& e) {
  Image img;
  if (e.Has("emoji")) {
    img = EmojiPicture(e.At("emoji").String(), e.Int("size", 512, 8, 4096));
  } else {
    auto [w, h] = e.At("size").Pair();
    if (w < 1 || h < 1 || w > 4096 || h > 4096 || w != std::floor(w) || h != std::floor(h))
      e.At("size").Fail("expected whole pixel sizes from 1 to 4096");
    img = DrawLayers(e.At("draw"), static_cast<int>(w), static_cast<int>(h));
  }
  img = ApplyEdges(e, img);
  e.Done();
  return img;
}

void Save(const Image& img, const std::string& path) {
  MakeDirs(path);
  std::string err;
  if (!WritePng(img, path, &err)) throw ContentError(err);
}

// A picture that jigsaws are cut from as well: rendered once a run, by
// whichever of its jobs comes first (the others wait for it), and freed
// when the last job that runs has used it. A job skipped as up to date
// never takes its share, so the picture then stays until the plan goes.
class SharedPicture {
 public:
  SharedPicture(const Json* entry, std::string where) : entry_(entry), where_(std::move(where)) {}
  // Takes no lock, so it must be called while planning, before the worker threads start, once for
  // every later call of Use().
  void AddUser() { ++users_; }
  // Calls use(picture). Jobs of one picture may use it at the same time;
  // it is freed only once every job counted has finished with it.
  template <typename F>
  void Use(F&& use) {
    {
      // Held during rendering, so a second job waits instead of rendering again. If rendering
      // throws, rendered_ stays false and the next job tries anew.
      std::lock_guard lock(m_);
      if (!rendered_) {
        image_ = RenderPicture(Node(*entry_, where_));
        rendered_ = true;
      }
    }
    // Runs without the lock so that jobs can cut and save side by side; image_ cannot be emptied
    // meanwhile, since this job has not yet given up its share.
    use(static_cast<const Image&>(image_));
    std::lock_guard lock(m_);
    // rendered_ stays true after this, so a call beyond the number counted would be handed the
    // empty image.
    if (--users_ == 0) image_ = Image();
  }

 private:
  const Json* entry_;
  std::string where_;
  std::mutex m_;
  bool rendered_ = false;
  int users_ = 0;
  Image image_;
};

// Runs espeak-ng, writing `wav`.
void Speak(const std::string& espeak, const VoiceStyle& st, const std::string& text, const std::string& wav,
           const std::string& where) {
  RunProgram({espeak, "-v", st.voice, "-s", std::to_string(st.speed), "-p", std::to_string(st.pitch), "-g",
              std::to_string(st.gap), "-w", wav, text},
             where);
}

// A spoken line as the game's voices are: each part trimmed to its speech,
// the table's pauses between them, evened out.
void SpeakLine(const std::string& espeak, const SpokenLine& line, const std::string& out, const std::string& where) {
  // Named after the output, which Add() lets only one job claim, so voice jobs running side by
  // side do not write to the same file.
  std::string raw = out + ".raw.tmp";
  Sound whole;
  for (const SpokenPart& part : line.parts) {
    Speak(espeak, line.style, part.text, raw, where);
    std::string err;
    Sound s = ReadWav(raw, &err);
    fs::remove(raw);
    if (s.samples.empty()) throw ContentError(where + ": speech synthesis gave no sound" + (err.empty() ? "" : " (" + err + ")"));
    s = TidyVoice(std::move(s), 0.9f);
    // Parts are joined sample by sample without resampling, so they must all have the same rate.
    whole.rate = s.rate;
    whole.samples.insert(whole.samples.end(), s.samples.begin(), s.samples.end());
    // Appends the pause as zeros: 250 ms at 22050 samples a second is 5512. The factors are
    // widened first, since 100000 ms would already overflow an int.
    whole.samples.resize(whole.samples.size() + static_cast<size_t>(part.pauseAfterMs) * static_cast<size_t>(s.rate) / 1000, 0.0f);
  }
  whole = TidyVoice(std::move(whole), 0.9f);
  std::string err;
  if (!WriteWav(whole, out, &err)) throw ContentError(err);
}

// Turns tables into jobs. Jobs outlive the Builder, so they capture what
// they need by value (the tables themselves are owned by the Plan).
class Builder {
 public:
  // Looks up the programs once but does not complain about a missing one, so tables without speech
  // or video build on a machine that lacks them.
  Builder(const PlanOptions& o, Plan& plan) : o_(o), plan_(plan) {
    espeak_ = FindProgram(o.espeak);
    ffmpeg_ = FindProgram("ffmpeg");
    const FontPaths& f = GetFontPaths();
    fontStamp_ = FileStamp(f.emoji) + FileStamp(f.regular) + FileStamp(f.bold);
  }

  // The voice table every spoken line follows; without one, a table with
  // a spoken line is an error.
  void VoiceTable(const std::string& file) {
    // Leaves speech_ empty, which Speech() reports at the first entry that speaks. Has to run
    // before Table(), because entries look up the voice while they are planned.
    if (!fs::exists(file)) return;
    Node root(Read(file), file + ": ");
    speech_ = std::make_shared<SpeechTable>(ReadSpeechTable(root));
  }

  void Table(const std::string& group, const std::string& file) {
    Node root(Read(file), file + ": ");
    if (!root.IsObject()) root.Fail("expected an object");
    CheckName(root, group);
    if (root.Has("voice"))
      root.At("voice").Fail("the narrator's voice and rates are the voice table's (assets/narration.json); a character's line sets its own");
    // Pictures go first because Jigsaw() looks them up in pictures_, which Picture() fills.
    if (auto n = root.Find("pictures"))
      for (auto& [name, e] : n->Members()) Picture(group, name, e);
    if (auto n = root.Find("voices"))
      for (auto& [name, e] : n->Members()) Voice(group, name, e);
    // Unlike pictures and voices, sounds, music and rigs have no group in their path, so one name
    // used in two tables is a clash that Add() reports.
    if (auto n = root.Find("sounds"))
      for (auto& [name, e] : n->Members()) SoundJob("sounds", name, e);
    if (auto n = root.Find("music"))
      for (auto& [name, e] : n->Members()) SoundJob("music", name, e);
    if (auto n = root.Find("rigs")) {
      auto pictures = root.Find("pictures");
      // Lives for one table, so "from" reaches only rigs listed earlier in the same file.
      std::map<std::string, Json> done;
      for (auto& [name, e] : n->Members()) Rig(group, name, e, pictures, done);
    }
    if (auto n = root.Find("videos"))
      for (auto& [name, e] : n->Members()) VideoJob(group, name, e);
    if (auto n = root.Find("letters"))
      for (auto& [name, e] : n->Members()) Letter(group, name, e);
    if (auto n = root.Find("shapes"))
      for (auto& [name, e] : n->Members()) Shape(group, name, e);
    if (auto n = root.Find("composites"))
      for (auto& [name, e] : n->Members()) Composite(group, name, e);
    if (auto n = root.Find("jigsaws")) {
      auto pictures = root.Find("pictures");
      for (auto& [name, e] : n->Members()) Jigsaw(group, name, e, pictures);
    }
    root.Done();
  }

  void Fonts() {
    static const Json kNoEntry;
    const FontPaths& f = GetFontPaths();
    for (const std::string& src : {f.regular, f.bold}) {
      std::string out = "fonts/" + fs::path(src).filename().string();
      Add(Node(kNoEntry, "font " + src), "fonts/" + fs::path(src).stem().string(), FileStamp(src), {out}, [dir = o_.outDir, src, out] {
        std::string dst = dir + "/" + out;
        MakeDirs(dst);
        std::error_code ec;
        fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
        if (ec) throw ContentError("cannot copy " + src + " to " + dst + ": " + ec.message());
        return std::vector<std::string>{out};
      });
    }
  }

 private:
  const Json& Read(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw ContentError(file + ": cannot read");
    // Each document sits in its own allocation, so the Nodes and the pointers captured by jobs
    // stay valid when the list of tables grows or the Plan is moved.
    auto doc = std::make_unique<Json>();
    try {
      *doc = Json::parse(in);
    } catch (const Json::parse_error& e) {
      throw ContentError(file + ": not valid JSON: " + e.what());
    }
    plan_.tables.push_back(std::move(doc));
    return *plan_.tables.back();
  }

  const SpeechTable& Speech(const Node& e) const {
    if (!speech_) e.Fail("a spoken line needs the voice table (assets/narration.json)");
    return *speech_;
  }

  // The salt has to cover whatever the job's result depends on apart from the tool itself, whose
  // hash is mixed in here; a change left out of it would go unnoticed while the outputs exist.
  void Add(const Node& entry, const std::string& id, const std::string& salt, std::vector<std::string> outputs,
           std::function<std::vector<std::string>()> run) {
    for (const std::string& out : outputs)
      if (!outputsSeen_.insert(out).second) entry.Fail("another entry already makes " + out);
    plan_.jobs.push_back(
        {id, entry.Where(), Fnv(o_.toolHash + "\n" + id + "\n" + salt), std::move(outputs), std::move(run)});
  }

  void Picture(const std::string& group, const std::string& name, const Node& e) {
    CheckName(e, name);
    if (!e.IsObject()) e.Fail("expected an object");
    std::string rel = "pictures/" + group + "/" + name + ".png";
    const Json* j = &e.Json();
    auto picture = std::make_shared<SharedPicture>(j, e.Where());
    picture->AddUser();
    pictures_[group + "/" + name] = picture;
    Add(e, "pictures/" + group + "/" + name, j->dump() + fontStamp_, {rel}, [dir = o_.outDir, picture, rel] {
      picture->Use([&](const Image& img) { Save(img, dir + "/" + rel); });
      return std::vector<std::string>{rel};
    });
  }

  void Voice(const std::string& group, const std::string& name, const Node& e) {
    CheckName(e, name);
    std::string text;
    SpokenLine line = PlanEntry(Speech(e), e, &text);
    // The text is the last argument on the synthesiser's command line, where a leading '-' would
    // be taken for an option.
    if (text.empty() || text[0] == '-') e.Fail("a spoken line must be non-empty text not starting with '-'");
    if (espeak_.empty())
      throw ContentError(e.Where() + ": the speech synthesiser '" + o_.espeak + "' is not installed (Debian package espeak-ng)");
    std::string rel = "voices/" + group + "/" + name + ".wav";
    std::string where = e.Where();
    // Hashes the resolved line rather than the whole voice table, so an edit to that table speaks
    // again only the lines whose fingerprint it changes.
    std::string salt = text + "|" + Fingerprint(line) + "|" + FileStamp(espeak_);
    Add(e, "voices/" + group + "/" + name, salt, {rel}, [dir = o_.outDir, espeak = espeak_, rel, line, where] {
      std::string out = dir + "/" + rel;
      MakeDirs(out);
      SpeakLine(espeak, line, out, where);
      return std::vector<std::string>{rel};
    });
  }

  void VideoJob(const std::string& group, const std::string& name, const Node& e) {
    CheckName(e, name);
    VideoDescription video = ReadVideo(e);
    if (espeak_.empty())
      throw ContentError(e.Where() + ": the speech synthesiser '" + o_.espeak + "' is not installed (Debian package espeak-ng)");
    if (ffmpeg_.empty()) throw ContentError(e.Where() + ": the video encoder 'ffmpeg' is not installed (Debian package ffmpeg)");
    std::string rel = "videos/" + group + "/" + name + ".mp4";
    // A video's voice-over is the narrator's, said as a sentence.
    SpokenLine voice = PlanLine(Speech(e), video.voice, "sentence", std::nullopt);
    // The planned voice-over goes in as well, so a change in the voice table can remake the video
    // though its entry is the same.
    std::string salt = e.Json().dump() + "|" + Fingerprint(voice) + "|" + fontStamp_ + FileStamp(espeak_) + FileStamp(ffmpeg_);
    Add(e, "videos/" + group + "/" + name, salt, {rel},
        [dir = o_.outDir, espeak = espeak_, ffmpeg = ffmpeg_, rel, video, table = Speech(e), where = e.Where()] {
          std::string out = dir + "/" + rel;
          MakeDirs(out);
          // Plans the text again inside the job, from a copy of the voice table, because the
          // Builder and its speech_ are gone by then.
          auto speak = [&](const std::string& text, const std::string& wav) {
            SpeakLine(espeak, PlanLine(table, text, "sentence", std::nullopt), wav, where);
          };
          MakeVideo(video, ffmpeg, speak, out, where);
          return std::vector<std::string>{rel};
        });
  }

  void SoundJob(const std::string& kind, const std::string& name, const Node& e) {
    CheckName(e, name);
    if (!e.IsObject()) e.Fail("expected an object");
    std::string rel = kind + "/" + name + ".wav";
    const Json* j = &e.Json();
    std::string where = e.Where();
    // The entry is captured as a pointer plus its where text; a new Node inside the job starts
    // with an empty record of used keys.
    Add(e, kind + "/" + name, j->dump(), {rel}, [dir = o_.outDir, j, where, rel] {
      Sound s = Synthesise(Node(*j, where), kSoundRate);
      std::string out = dir + "/" + rel;
      MakeDirs(out);
      std::string err;
      if (!WriteWav(s, out, &err)) throw ContentError(err);
      return std::vector<std::string>{rel};
    });
  }

  // A rig for the engine's procedural animation: the character's picture
  // (a picture of this table), its parts and its animations. "from" copies
  // the default and animations of an earlier rig of the table, so many
  // characters can share one set of motions.
  void Rig(const std::string& group, const std::string& name, const Node& e, const std::optional<Node>& pictures,
           std::map<std::string, Json>& done) {
    CheckName(e, name);
    if (!e.IsObject()) e.Fail("expected an object");
    auto picturePath = [&](const Node& n) {
      std::string pic = n.String();
      if (!pictures || !pictures->Has(pic)) n.Fail("no picture '" + pic + "' in this table");
      return "pictures/" + group + "/" + pic + ".png";
    };
    Json rig;
    if (auto p = e.Find("picture")) rig["picture"] = picturePath(*p);
    if (auto sz = e.Find("size")) {
      auto [w, h] = sz->Pair();
      if (w <= 0 || h <= 0) sz->Fail("sizes must be positive");
      rig["size"] = {w, h};
    }
    Json parts = Json::array();
    std::set<std::string> partNames;
    if (auto ps = e.Find("parts")) {
      if (!ps->IsArray()) ps->Fail("expected a list");
      for (size_t i = 0; i < ps->Size(); ++i) {
        Node p = ps->Item(i);
        Json part;
        part["name"] = p.At("name").String();
        if (!partNames.insert(part["name"]).second) p.At("name").Fail("two parts have this name");
        part["sprite"] = picturePath(p.At("sprite"));
        if (auto o = p.Find("offset")) part["offset"] = {o->Pair().first, o->Pair().second};
        if (auto sz = p.Find("size")) part["size"] = {sz->Pair().first, sz->Pair().second};
        // Defaults to the position in the list, so later parts get higher numbers: the third part
        // gets 2.
        part["drawOrder"] = p.Int("drawOrder", static_cast<int>(i), -1000, 1000);
        p.Done();
        parts.push_back(part);
      }
    }
    // With "from", this entry's own "default" and "animations" are never read, so giving them too
    // makes Done() fail.
    if (auto from = e.Find("from")) {
      auto it = done.find(from->String());
      if (it == done.end()) from->Fail("no earlier rig '" + from->String() + "' in this table");
      rig["default"] = it->second["default"];
      rig["animations"] = it->second["animations"];
    } else {
      Node anims = e.At("animations");
      if (anims.Size() == 0) anims.Fail("a rig needs at least one animation");
      std::string def = e.At("default").String();
      if (!anims.Has(def)) e.At("default").Fail("'" + def + "' is not one of the rig's animations");
      rig["default"] = def;
      rig["animations"] = Json::object();
      for (auto& [an, a] : anims.Members()) {
        Json anim = Motion(a);
        // Motion() reads only the keys that animations and parts share; duration and parts are
        // read here, and Done() follows once both are through.
        anim["duration"] = a.At("duration").Number(0.01, 600);
        if (auto pm = a.Find("parts")) {
          anim["parts"] = Json::object();
          for (auto& [pn, pv] : pm->Members()) {
            if (!partNames.count(pn)) pv.Fail("the rig has no part '" + pn + "'");
            anim["parts"][pn] = Motion(pv);
            pv.Done();
          }
        }
        a.Done();
        rig["animations"][an] = anim;
      }
    }
    rig["parts"] = parts;
    e.Done();
    // Stored complete, inherited motions included, so a later rig can copy from one that was
    // itself copied.
    done[name] = rig;
    std::string rel = "rigs/" + name + ".rig";
    std::string text = rig.dump(2) + "\n";
    // The whole file text is the salt and the job only writes it: the entry has been checked by
    // now, and any change in the result changes the hash.
    Add(e, "rigs/" + name, text, {rel}, [dir = o_.outDir, rel, text] {
      std::string out = dir + "/" + rel;
      MakeDirs(out);
      std::ofstream f(out);
      f << text;
      if (!f) throw ContentError("cannot write " + out);
      return std::vector<std::string>{rel};
    });
  }

  static Json Motion(const Node& n) {
    static const std::set<std::string> kMotions = {"none", "bounce", "sway", "shake", "pulse",
                                                   "walk", "spin", "pop", "fade", "fadeout", "tilt", "pour", "fill"};
    Json m;
    std::string motion = n.At("motion").String();
    if (!kMotions.count(motion)) n.At("motion").Fail("unknown motion '" + motion + "'");
    m["motion"] = motion;
    if (n.Has("amplitude")) m["amplitude"] = n.At("amplitude").Number(-100, 100);
    if (n.Has("phase")) m["phase"] = n.At("phase").Number(-1, 1);
    return m;
  }

  void Letter(const std::string& group, const std::string& name, const Node& e) {
    CheckName(e, name);
    if (!e.IsObject()) e.Fail("expected an object");
    std::string rel = "pictures/" + group + "/" + name;
    const Json* j = &e.Json();
    std::string where = e.Where();
    // The outputs are worked out from the entry now, since Add() needs them to find clashes; the
    // files themselves are made only when the job runs.
    Add(e, "letters/" + group + "/" + name, j->dump() + fontStamp_, LetterOutputs(e, rel),
        [dir = o_.outDir, j, where, rel, voices = "voices/" + group] { return MakeLetter(Node(*j, where), dir, rel, voices); });
  }

  void Shape(const std::string& group, const std::string& name, const Node& e) {
    CheckName(e, name);
    std::string rel = "pictures/" + group + "/" + name + ".png";
    const Json* j = &e.Json();
    std::string where = e.Where();
    Add(e, "shapes/" + group + "/" + name, j->dump(), {rel}, [dir = o_.outDir, j, where, rel] {
      Save(ShapePicture(Node(*j, where)), dir + "/" + rel);
      return std::vector<std::string>{rel};
    });
  }

  void Composite(const std::string& group, const std::string& name, const Node& e) {
    CheckName(e, name);
    std::string rel = "pictures/" + group + "/" + name;
    const Json* j = &e.Json();
    std::string where = e.Where();
    Add(e, "composites/" + group + "/" + name, j->dump(), CompositeOutputs(e, rel),
        [dir = o_.outDir, j, where, rel, voices = "voices/" + group] { return MakeComposite(Node(*j, where), dir, rel, voices); });
  }

  void Jigsaw(const std::string& group, const std::string& name, const Node& e, const std::optional<Node>& pictures) {
    CheckName(e, name);
    std::string pic = e.At("picture").String();
    if (!pictures || !pictures->Has(pic)) e.At("picture").Fail("no picture '" + pic + "' in this table");
    int count = e.Int("pieces", 6, 4, 9);
    // Without a seed the name's hash supplies one, so the cut stays the same from run to run.
    // Seven hex digits reach at most 268435455, below the upper limit of 1073741824.
    unsigned seed = static_cast<unsigned>(e.Int("seed", static_cast<int>(std::stoul(Fnv(name).substr(0, 7), nullptr, 16)), 0, 1 << 30));
    e.Done();
    const Json* pj = &pictures->Json()[pic];
    std::shared_ptr<SharedPicture> picture = pictures_.at(group + "/" + pic);
    picture->AddUser();
    std::string rel = "pictures/" + group + "/" + name;
    std::vector<std::string> outputs;
    for (int i = 1; i <= count; ++i) {
      outputs.push_back(rel + "/piece_" + std::to_string(i) + ".png");
      outputs.push_back(rel + "/outline_" + std::to_string(i) + ".png");
    }
    outputs.push_back(rel + "/pieces.json");
    // Includes the picture's own entry, because a changed picture has to be cut again even if the
    // jigsaw's entry did not change.
    std::string salt = pj->dump() + fontStamp_ + "|" + std::to_string(count) + "|" + std::to_string(seed);
    std::string wholeRel = "pictures/" + group + "/" + pic + ".png";
    Add(e, "jigsaws/" + group + "/" + name, salt, outputs, [dir = o_.outDir, picture, rel, count, seed, wholeRel] {
      PieceSet set;
      // Only the cutting happens inside Use(), so the shared picture can be freed before the
      // pieces are written.
      picture->Use([&](const Image& whole) { set = CutJigsaw(whole, count, seed); });
      fs::create_directories(dir + "/" + rel);
      auto files = WritePieces(set, dir, dir + "/" + rel, wholeRel);
      for (auto& f : files) f = f.substr(dir.size() + 1);
      return files;
    });
  }

  const PlanOptions& o_;
  Plan& plan_;
  std::string espeak_, ffmpeg_, fontStamp_;
  std::set<std::string> outputsSeen_;
  std::map<std::string, std::shared_ptr<SharedPicture>> pictures_;  // by "group/name"
  std::shared_ptr<const SpeechTable> speech_;
};

}  // namespace

std::string HashOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint64_t h = kFnvBasis;
  // Reads 64 KiB at a time; the last, shorter block makes read() fail but is still counted by
  // gcount(). A file that cannot be opened gives the same hash as an empty one.
  char buf[1 << 16];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) h = FnvMix(h, buf, static_cast<size_t>(in.gcount()));
  return Hex(h);
}

Plan LoadPlan(const PlanOptions& options) {
  Plan plan;
  Builder b(options, plan);
  std::vector<fs::path> tables;
  std::error_code ec;
  for (auto& d : fs::directory_iterator(options.assetsDir, ec))
    if (d.is_directory() && fs::exists(d.path() / "content.json")) tables.push_back(d.path());
  if (ec) throw ContentError(options.assetsDir + ": cannot list: " + ec.message());
  // Directory order is unspecified; sorting fixes the order of jobs and which faulty table is
  // reported first.
  std::sort(tables.begin(), tables.end());
  b.VoiceTable((fs::path(options.assetsDir) / "narration.json").string());
  std::vector<std::pair<std::string, std::string>> read;
  for (auto& dir : tables) {
    read.emplace_back(dir.filename().string(), (dir / "content.json").string());
    b.Table(read.back().first, read.back().second);
  }
  b.Fonts();
  plan.jobs.push_back(VoiceIndexJob(options, read));
  return plan;
}

RunReport RunPlan(Plan& plan, const PlanOptions& o, int threads) {
  RunReport report;
  fs::create_directories(o.outDir);
  std::string cachePath = o.outDir + "/.contentgen-cache.json";
  Json cache = Json::object();
  {
    std::ifstream in(cachePath);
    if (in) cache = Json::parse(in, nullptr, false);
    if (!cache.is_object()) cache = Json::object();  // damaged: rebuild everything
  }
  std::vector<Job*> todo;
  Json next = Json::object();
  for (Job& j : plan.jobs) {
    auto it = cache.find(j.id);
    // Up to date takes both the same hash and every output still on disk, so deleting a file is
    // enough to have it made again.
    bool fresh = it != cache.end() && it->is_object() && it->value("hash", "") == j.hash;
    for (const auto& out : j.outputs) fresh = fresh && fs::exists(o.outDir + "/" + out);
    if (fresh) {
      // The old record is carried over, or the clean-up below would delete these files.
      next[j.id] = *it;
      ++report.upToDate;
    } else {
      todo.push_back(&j);
    }
  }
  std::mutex m;
  // Hands each index to exactly one worker. Jobs start in list order, but nobody waits for an
  // earlier one to end.
  std::atomic<size_t> cursor{0};
  auto worker = [&] {
    for (size_t i; (i = cursor++) < todo.size();) {
      Job& j = *todo[i];
      try {
        auto files = j.run();
        std::lock_guard lock(m);
        next[j.id] = {{"hash", j.hash}, {"files", files}};
        ++report.built;
      } catch (const std::exception& e) {
        // Messages from deep inside a job get the entry they belong to.
        std::string msg = e.what();
        if (msg.rfind(j.where, 0) != 0) msg = j.where + ": " + msg;
        std::lock_guard lock(m);
        report.errors.push_back(msg);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  // An entry that failed keeps its old files on record (with no hash, so it
  // is made again next time); files of entries that are gone, or that now
  // make fewer files, are deleted.
  for (Job& j : plan.jobs)
    if (!next.contains(j.id) && cache.contains(j.id) && cache[j.id].is_object())
      next[j.id] = {{"hash", ""}, {"files", cache[j.id].value("files", Json::array())}};
  // Collected from all new records before anything is deleted, so a file that moved from one entry
  // to another survives.
  std::set<std::string> keep;
  for (auto& [id, v] : next.items())
    for (auto& f : v["files"]) keep.insert(f.get<std::string>());
  for (auto& [id, v] : cache.items()) {
    if (!v.is_object() || !v.contains("files") || !v["files"].is_array()) continue;
    for (auto& f : v["files"]) {
      std::error_code ec;
      // The cache is a plain file and may hold anything: non-strings and paths with ".." are
      // passed over. remove() returns false for a file already gone, which is then not counted.
      if (f.is_string() && f.get<std::string>().find("..") == std::string::npos && !keep.count(f.get<std::string>()) &&
          fs::remove(o.outDir + "/" + f.get<std::string>(), ec))
        ++report.removed;
    }
  }
  // Threads finish in varying order; sorting makes the report repeatable.
  std::sort(report.errors.begin(), report.errors.end());
  // Written even when jobs failed, so those that succeeded are not repeated. The rename swaps the
  // new cache in whole, so a run cut short while writing leaves the former one readable.
  std::string tmp = cachePath + ".tmp";
  {
    std::ofstream out(tmp);
    out << next.dump(1) << "\n";
  }
  fs::rename(tmp, cachePath);
  return report;
}

}  // namespace contentgen
