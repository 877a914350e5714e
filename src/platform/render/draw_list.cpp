/*
 * Walks the active object tree once and collects draw items in two groups: world items, which are
 * sorted by key afterwards, and canvas items, which stay in tree order inside their canvas.
 * Transforms, opacity and depth are passed down the recursion, so a parent affects its whole
 * subtree. Run then flattens both groups into the output lists, back to front.
 */
#include "platform/render/draw_list.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/core/screen.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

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
  std::vector<DrawItem> items;
};

class Builder {
 public:
  Builder(World& w, DrawList& out) : world_(w), out_(out) {}

  void Run() {
    Camera* cam = Camera::Main(world_);
    Vec2 screen = world_.System<Screen>().size();
    worldToScreen_ = WorldToScreenMatrix(world_);
    out_.clearColor = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    out_.worldViewport = cam ? cam->PixelRect() : Rect{0, 0, screen.x, screen.y};
    out_.world.clear();
    out_.ui.clear();
    for (Object* r : world_.Roots())
      if (r->activeInHierarchy()) Visit(*r, worldToScreen_, r->LocalMatrix(), 1.0f, 0, nullptr);
    // The sequence number settles ties in tree order, so a parent is drawn before its children
    // when key and depth are equal.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      if (a.key != b.key) return a.key < b.key;
      if (a.z != b.z) return a.z > b.z;  // farther first
      return a.seq < b.seq;
    });
    for (auto& p : pending_)
      for (size_t i = 0; i < p.count; ++i) out_.world.push_back(std::move(scratch_[p.first + i]));
    std::stable_sort(canvases_.begin(), canvases_.end(), [](const CanvasBatch& a, const CanvasBatch& b) {
      return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (auto& c : canvases_)
      for (auto& item : c.items) out_.ui.push_back(std::move(item));
  }

 private:
  // `m` maps the object's local space into the space of its parent chain
  // (world units, or canvas units below a canvas); `toScreen` then maps that
  // space to pixels.
  void Visit(Object& o, const Affine2& toScreen, const Affine2& m, float alpha, float z, CanvasBatch* canvas) {
    // Alpha and z are by-value parameters, so changes made here reach this object and its children
    // but not its siblings.
    Affine2 spaceToScreen = toScreen;
    Affine2 local = m;
    if (auto* cg = o.GetComponent<CanvasGroup>(); cg && cg->isActiveAndEnabled()) alpha *= cg->alpha;
    // Only the outermost active canvas opens a batch; a canvas nested inside another draws into
    // the outer one. The local matrix restarts at identity, so the canvas object's own transform
    // and those of its parents do not move the content.
    if (auto* cv = o.GetComponent<Canvas>(); cv && cv->isActiveAndEnabled() && !canvas) {
      canvases_.push_back({cv->sortingOrder, canvases_.size(), {}});
      canvas = &canvases_.back();
      spaceToScreen = cv->CanvasToScreen();
      local = Affine2{};
    }
    // Depth is the plain sum of local z positions up the chain, without parent scale or rotation,
    // and is used only for sorting world items.
    z += o.localPosition().z;
    DrawContext ctx{spaceToScreen * local, alpha, canvas != nullptr};
    for (auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      auto* d = dynamic_cast<const Drawable*>(c.get());
      if (!d) continue;
      if (canvas) {
        d->Draw(ctx, canvas->items);
      } else {
        size_t first = scratch_.size();
        d->Draw(ctx, scratch_);
        // Drawables that emitted nothing get no record. The range is stored as indices because
        // scratch_ may reallocate as it grows.
        if (scratch_.size() > first) pending_.push_back({d->GetSortKey(), z, seq_++, first, scratch_.size() - first});
      }
    }
    if (auto* sk = o.GetComponent<SkeletalAnimation>(); sk && sk->isActiveAndEnabled()) DrawSkeleton(*sk, ctx, z, canvas);
    for (Object* ch : o.children()) {
      if (!ch->activeInHierarchy()) continue;
      // canvases_ may grow while visiting; re-find this canvas by position.
      size_t canvasIndex = canvas ? static_cast<size_t>(canvas - canvases_.data()) : 0;
      Visit(*ch, spaceToScreen, local * ch->LocalMatrix(), alpha, z, canvas);
      if (canvas) canvas = &canvases_[canvasIndex];
    }
  }

  // The picture with the whole pose, then each part with its own pose
  // inside it; in the world every part sorts by its own key.
  void DrawSkeleton(const SkeletalAnimation& sk, const DrawContext& ctx, float z, CanvasBatch* canvas) {
    Pose whole = sk.CurrentPose();
    Affine2 fit;
    // Under a layout rectangle (a character on a canvas) the rig's picture
    // is fitted into the rectangle, parts and motion scaled alike.
    if (auto* rt = sk.object().GetComponent<RectTransform>()) {
      Vec2 ps = sk.PictureSize();
      if (ps.x > 0 && ps.y > 0) {
        // The smaller ratio keeps the proportions: a 200 by 100 picture in a 100 by 100 rectangle
        // gets min(0.5, 1) = 0.5 and covers 100 by 50.
        float k = std::min(rt->size.x / ps.x, rt->size.y / ps.y);
        fit = Affine2{k, 0, 0, k, 0, 0};
      }
    }
    // Read from right to left: the pose applies first, then the fit, then the mapping to the
    // screen, so the pose's motion shrinks along with the picture.
    Affine2 m = ctx.toScreen * fit * whole.Matrix();
    // On a canvas the call order is the final order. In the world the key decides, and the call
    // order only breaks ties.
    auto emit = [&](SortKey key, auto&& draw) {
      if (canvas) {
        draw(canvas->items);
        return;
      }
      size_t first = scratch_.size();
      draw(scratch_);
      if (scratch_.size() > first) pending_.push_back({key, z, seq_++, first, scratch_.size() - first});
    };
    Color c = sk.color;
    c.a *= ctx.alpha * whole.alpha;
    if (c.a > 0 && sk.Picture()) {
      Vec2 size = sk.PictureSize();
      emit(sk.GetSortKey(), [&](std::vector<DrawItem>& out) {
        draw::Quad(out, sk.Picture(), m, {-size.x / 2, -size.y / 2, size.x, size.y}, {0, 0, 1, 1}, c);
      });
    }
    const auto& parts = sk.Parts();
    std::vector<int> order(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) order[i] = static_cast<int>(i);
    // Sorts indices, not parts, because PartSortKey needs a part's original position. The stable
    // sort keeps parts of equal order as listed.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return parts[static_cast<size_t>(a)].sortingOrder < parts[static_cast<size_t>(b)].sortingOrder; });
    for (int i : order) {
      const RenderPart& part = parts[static_cast<size_t>(i)];
      if (!part.sprite) continue;
      Pose pp = sk.PartPose(part.name);
      Color pc = sk.color;
      // Opacities multiply: a group at 0.5, a whole pose at 0.5 and a part at 1 give a quarter of
      // the colour's alpha. A fully transparent part is skipped.
      pc.a *= ctx.alpha * whole.alpha * pp.alpha;
      if (pc.a <= 0) continue;
      // The part's pose acts around its own centre, since its quad is centred on the origin; the
      // offset then places it in the rig, and m carries it along with the whole.
      Affine2 pm = m * Affine2::Trs(part.offset, 0, {1, 1}) * pp.Matrix();
      emit(sk.PartSortKey(i), [&](std::vector<DrawItem>& out) {
        draw::Quad(out, part.sprite, pm, {-part.size.x / 2, -part.size.y / 2, part.size.x, part.size.y}, {0, 0, 1, 1}, pc);
      });
    }
  }

  World& world_;
  DrawList& out_;
  Affine2 worldToScreen_;
  std::vector<DrawItem> scratch_;
  std::vector<Pending> pending_;
  std::vector<CanvasBatch> canvases_;
  size_t seq_ = 0;
};

}  // namespace

// Uses a new Builder for each call, because Run expects its scratch lists and sequence counter to
// start empty.
void BuildDrawList(World& world, DrawList& out) { Builder(world, out).Run(); }

}  // namespace kudak
