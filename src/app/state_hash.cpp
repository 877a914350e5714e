/*
 * Turns the live world into plain text and folds that text into one 64-bit number. StateText
 * starts at the roots, WriteObject descends through the children and hands one StateWriter to each
 * component's Fields, and the writer descends through nested values. StateHash sees the text
 * alone, so what the text leaves out cannot change the number.
 */
#include "app/state_hash.h"

#include "platform/scene/asset.h"
#include "platform/audio/audio.h"
#include "platform/core/field_path.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

// Reflected values in full: lists and records element by element, where
// FormatField would print only a length or "{...}".
struct StateWriter : FieldVisitor {
  std::string& out;
  explicit StateWriter(std::string& o) : out(o) {}

  void Visit(std::string_view name, FieldRef f) override {
    out += ' ';
    out += name;
    out += '=';
    Write(f);
  }

  // Calls itself for nested values, so a list of two records comes out as [{ a=1},{ a=2}]; the
  // blank before each name comes from Visit.
  void Write(FieldRef f) {
    switch (f.kind) {
      case FieldKind::List: {
        auto* ops = static_cast<const ListOps*>(f.ops);
        out += '[';
        for (size_t i = 0, n = ops->size(f.ptr); i < n; ++i) {
          if (i) out += ',';
          Write(ops->at(f.ptr, i));
        }
        out += ']';
        return;
      }
      case FieldKind::Record: {
        out += '{';
        static_cast<const RecordOps*>(f.ops)->visit(f.ptr, *this);
        out += '}';
        return;
      }
      case FieldKind::Optional: {
        auto* ops = static_cast<const OptionalOps*>(f.ops);
        // The value is asked for only after has says there is one.
        if (ops->has(f.ptr)) Write(ops->value(f.ptr));
        else out += "none";
        return;
      }
      default: out += FormatField({f, false, {}});
    }
  }
};

void WriteObject(const Object& o, std::string& out) {
  Vec3 p = o.localPosition(), s = o.localScale();
  out += o.Path() + (o.activeSelf() ? " on" : " off") + " layer=" + std::string(o.layerName()) + " tag=" + o.tag +
         " at=" + FormatNumber(p.x) + "," + FormatNumber(p.y) + "," + FormatNumber(p.z) +
         " rot=" + FormatNumber(o.localRotation()) + " scale=" + FormatNumber(s.x) + "," + FormatNumber(s.y) + "\n";
  StateWriter writer(out);
  for (auto& c : o.components()) {
    out += "  " + std::string(c->TypeName()) + (c->enabled() ? "" : " disabled");
    c->Fields(writer);
    out += '\n';
  }
  // Children follow their parent's components, depth first, so a changed sibling order changes the
  // text and the hash.
  for (const Object* child : o.children()) WriteObject(*child, out);
}

}  // namespace

std::string StateText(World& world) {
  std::string out = "frame " + std::to_string(world.frameCount()) + " time " + FormatNumber(world.time()) + "\n";
  for (const Object* root : world.Roots()) WriteObject(*root, out);
  if (Audio* audio = world.FindSystem<Audio>()) {
    // Indexed by the number of the event kind, so the names must line up with the enum's values.
    static const char* kKinds[] = {"start", "stop", "end"};
    for (const AudioEvent& e : audio->Timeline())
      out += std::string("sound ") + kKinds[static_cast<int>(e.kind)] + " " + std::to_string(e.frame) + " " +
             std::to_string(e.sourceId) + " " + e.objectName + " " + e.clipPath + " " + FormatNumber(e.volume) + "\n";
  }
  return out;
}

uint64_t StateHash(std::string_view stateText) {
  uint64_t h = 1469598103934665603ull;
  // Read as unsigned char, because a negative char would spread its sign into the upper bits.
  for (unsigned char c : stateText) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace kudak
