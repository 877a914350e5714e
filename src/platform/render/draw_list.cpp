#include "platform/render/draw_list.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_roles.h"

namespace kudak {
namespace detail {

// One drawable's output. Sorting moves these small records while the items stay put in scratch_,
// and a drawable's own items keep their order.
struct Pending {
  SortKey key;
  float z;
  size_t seq;
  size_t first, count;  // range in the scratch item list
};

struct CanvasBatch {
  int order;
  size_t seq;
  DrawItems items;
};

struct DrawListState {
  DrawItems scratch;                  // the world's items as drawn, before sorting
  std::vector<Pending> pending;       // their ranges, sorted
  std::vector<CanvasBatch> canvases;  // [0, canvasCount) in use this frame
  size_t canvasCount = 0;
  std::vector<size_t> canvasOrder;
};

void DrawListStateDeleter::operator()(DrawListState* s) const { delete s; }

}  // namespace detail

namespace {

using detail::CanvasBatch;
using detail::Pending;

class Builder {
 public:
  Builder(World& w, DrawList& out, detail::DrawListState& s)
      : world_(w), out_(out), scratch_(s.scratch), pending_(s.pending), canvases_(s.canvases),
        canvasCount_(s.canvasCount), canvasOrder_(s.canvasOrder) {}

  void Run() {
    scratch_.Clear();
    pending_.clear();
    canvasCount_ = 0;
    Camera* cam = Camera::Main(world_);
    Vec2 screen = world_.System<Screen>().size();
    // The camera is looked for once: finding it may walk every component.
    worldToScreen_ = cam ? cam->WorldToScreenMatrix() : WorldToScreenMatrix(world_);
    out_.clearColor = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    out_.worldViewport = cam ? cam->PixelRect() : Rect{0, 0, screen.x, screen.y};
    out_.world.Clear();
    out_.ui.Clear();
    for (Object* r : world_.Roots())
      if (r->activeInHierarchy()) Visit(*r, worldToScreen_, r->LocalMatrix(), 1.0f, 0, nullptr);
    // Every sequence number differs, so the order is total and an unstable
    // sort (which needs no buffer) gives the stable one's result.
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      if (a.key != b.key) return a.key < b.key;
      if (a.z != b.z) return a.z > b.z;  // farther first
      return a.seq < b.seq;
    });
    // Items change lists by swapping, so both keep their storage.
    for (auto& p : pending_)
      for (size_t i = 0; i < p.count; ++i) out_.world.Take(scratch_[p.first + i]);
    canvasOrder_.clear();
    for (size_t i = 0; i < canvasCount_; ++i) canvasOrder_.push_back(i);
    std::sort(canvasOrder_.begin(), canvasOrder_.end(), [this](size_t a, size_t b) {
      const CanvasBatch &x = canvases_[a], &y = canvases_[b];
      return x.order != y.order ? x.order < y.order : x.seq < y.seq;
    });
    for (size_t c : canvasOrder_)
      for (DrawItem& item : canvases_[c].items) out_.ui.Take(item);
  }

 private:
  // `m` maps the object's local space into the space of its parent chain
  // (world units, or canvas units below a canvas); `toScreen` then maps that
  // space to pixels.
  void Visit(Object& o, const Affine2& toScreen, const Affine2& m, float alpha, float z, CanvasBatch* canvas) {
    Affine2 spaceToScreen = toScreen;
    Affine2 local = m;
    for (auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      const DrawRoles roles = DrawRolesOf(*c);
      if (roles.alphaGroup) alpha *= roles.alphaGroup->GroupAlpha();
      if (roles.drawSpace && !canvas) {
        canvas = &NewCanvas(roles.drawSpace->DrawOrder());
        spaceToScreen = roles.drawSpace->SpaceToScreen();
        local = Affine2{};
      }
    }
    z += o.localPosition().z;
    DrawContext ctx{spaceToScreen * local, alpha, canvas != nullptr};
    bool layered = false;
    for (auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      const DrawRoles roles = DrawRolesOf(*c);
      layered = layered || roles.layered;
      if (const Drawable* d = roles.drawable) {
        if (canvas) {
          d->Draw(ctx, canvas->items);
        } else {
          size_t first = scratch_.size();
          d->Draw(ctx, scratch_);
          if (scratch_.size() > first) pending_.push_back({d->GetSortKey(), z, seq_++, first, scratch_.size() - first});
        }
      }
    }
    // Drawings of several pieces (characters) come after the object's own.
    for (auto& c : o.components()) {
      if (!layered) break;
      if (!c->isActiveAndEnabled()) continue;
      if (const LayeredDrawable* l = DrawRolesOf(*c).layered) {
        Layers layers(*this, z, canvas);
        l->DrawLayered(ctx, layers);
        layers.Close();
      }
    }
    for (Object* ch : o.children()) {
      if (!ch->activeInHierarchy()) continue;
      // canvases_ may grow while visiting; re-find this canvas by position.
      size_t canvasIndex = canvas ? static_cast<size_t>(canvas - canvases_.data()) : 0;
      Visit(*ch, spaceToScreen, local * ch->LocalMatrix(), alpha, z, canvas);
      if (canvas) canvas = &canvases_[canvasIndex];
    }
  }

  CanvasBatch& NewCanvas(int order) {
    if (canvasCount_ == canvases_.size()) canvases_.emplace_back();
    CanvasBatch& c = canvases_[canvasCount_];
    c.order = order;
    c.seq = canvasCount_++;
    c.items.Clear();
    return c;
  }

  // The pieces of a layered drawing: under a canvas they go straight to its
  // items; in the world each becomes a pending range with its own key.
  class Layers : public DrawLayers {
   public:
    Layers(Builder& b, float z, CanvasBatch* canvas) : b_(b), z_(z), canvas_(canvas) {}
    DrawItems& Open(SortKey key) override {
      Close();
      if (canvas_) return canvas_->items;
      key_ = key;
      first_ = b_.scratch_.size();
      open_ = true;
      return b_.scratch_;
    }
    void Close() {
      if (!open_) return;
      open_ = false;
      const size_t n = b_.scratch_.size() - first_;
      if (n > 0) b_.pending_.push_back({key_, z_, b_.seq_++, first_, n});
    }

   private:
    Builder& b_;
    float z_;
    CanvasBatch* canvas_;
    SortKey key_{};
    size_t first_ = 0;
    bool open_ = false;
  };

  World& world_;
  DrawList& out_;
  Affine2 worldToScreen_;
  DrawItems& scratch_;
  std::vector<Pending>& pending_;
  std::vector<CanvasBatch>& canvases_;
  size_t& canvasCount_;
  std::vector<size_t>& canvasOrder_;
  size_t seq_ = 0;
};

}  // namespace

void BuildDrawList(World& world, DrawList& out) {
  if (!out.state) out.state.reset(new detail::DrawListState());
  Builder(world, out, *out.state).Run();
}

}  // namespace kudak
