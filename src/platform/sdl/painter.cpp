#include "platform/sdl/painter.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <deque>
#include <list>
#include <optional>
#include <unordered_map>

#include "platform/render/draw_list.h"
#include "platform/core/free_memory.h"
#include "platform/core/log.h"
#include "platform/sdl/detail/alpha_hull.h"
#include "platform/sdl/detail/picture_jobs.h"
#include "platform/sdl/detail/shelf_packer.h"
#include "platform/sdl/picture_decoder.h"
#include "platform/sdl/video_texture.h"
#include "platform/sdl/text_raster.h"

namespace kudak {
namespace {

struct CachedTexture {
  std::string key;
  std::weak_ptr<const AssetSource> source;  // empty for texts in the default face
  bool hasSource = false;
  SDL_Texture* texture = nullptr;           // nullptr: could not be made (not retried)
  int width = 0, height = 0;
  size_t bytes = 0;
  int page = -1;  // >= 0: a place on an atlas page, which owns `texture`
  uint64_t lastUsed = 0;  // the painter's frame count when last drawn
  double scale = 1;  // of the stored size, when shrunk
  bool opaque = false;  // every pixel's alpha is full
  bool invisible = false;  // every pixel's alpha is zero
  std::vector<Vec2> outline;  // around the visible part, in 0..1 (alpha_hull.h); empty: the whole box
  float outlineShare = 1;  // of the box the outline fills
  uint64_t job = 0;  // > 0: being decoded or uploaded (picture_jobs.h), not drawn yet
  float u0 = 0, v0 = 0, du = 1, dv = 1;  // the picture's part of `texture`
};

// Least recently used first out, by bytes held.
class TextureLru {
 public:
  explicit TextureLru(size_t budget) : budget_(budget) {}
  // Called for every entry dropped; entries on atlas pages are let go here.
  std::function<void(const CachedTexture&)> onDrop;
  ~TextureLru() { Clear(); }

  // Without counting as a use.
  CachedTexture* Peek(const std::string& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &*it->second;
  }
  CachedTexture* Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    items_.splice(items_.begin(), items_, it->second);
    return &*it->second;
  }
  // Past the budget the least recently drawn go, but never one drawn this
  // frame: a scene that needs more than the budget is drawn whole, over it.
  CachedTexture* Insert(CachedTexture t) {
    Erase(t.key);
    MakeRoom(t.bytes, t.lastUsed);
    bytes_ += t.bytes;
    items_.push_front(std::move(t));
    index_[items_.front().key] = items_.begin();
    return &items_.front();
  }
  // Drops what it may for `incoming` more bytes, before they are made.
  void MakeRoom(size_t incoming, uint64_t now) {
    while (bytes_ + incoming > budget_ && !items_.empty() && items_.back().lastUsed < now) Drop(std::prev(items_.end()));
  }
  void Erase(const std::string& key) {
    if (auto it = index_.find(key); it != index_.end()) Drop(it->second);
  }
  template <class Pred> void EraseIf(Pred pred) {
    for (auto it = items_.begin(); it != items_.end();) {
      auto next = std::next(it);
      if (pred(*it)) Drop(it);
      it = next;
    }
  }
  void Clear() {
    EraseIf([](const CachedTexture&) { return true; });
  }
  size_t size() const { return items_.size(); }
  size_t bytes() const { return bytes_; }
  void SetBudget(size_t budget) { budget_ = budget; }

 private:
  void Drop(std::list<CachedTexture>::iterator it) {
    if (onDrop) onDrop(*it);
    if (it->texture && it->page < 0) SDL_DestroyTexture(it->texture);
    bytes_ -= it->bytes;
    index_.erase(it->key);
    items_.erase(it);
  }

  size_t budget_;
  size_t bytes_ = 0;
  std::list<CachedTexture> items_;
  std::unordered_map<std::string, std::list<CachedTexture>::iterator> index_;
};

// Atlas pages: small pictures (and texts) share a few large textures, so a
// scene of many different pictures still draws in a few batches (each change
// of texture ends one; on a software GL each batch costs more than the
// pixels it fills).
class Atlas {
 public:
  Atlas(SDL_Renderer* r, int pageSize) : renderer_(r), pageSize_(pageSize) {}
  int pageSize() const { return pageSize_; }
  // Asked to drop every cache entry on a page (which frees it), when no page
  // has room and one is mostly dead places: a counter's old values fill a
  // page whose few live texts would otherwise keep it forever.
  std::function<void(int page)> recycle;
  ~Atlas() {
    for (auto& p : pages_)
      if (p) SDL_DestroyTexture(p->texture);
  }

  // Places an ARGB picture, with a border of one repeated pixel so that
  // filtering at its edges does not pick up a neighbour; false when no page
  // can take it.
  bool Place(SDL_Surface* argb, CachedTexture& entry) {
    const int w = argb->w, h = argb->h;
    if (w + 2 > pageSize_ || h + 2 > pageSize_) return false;
    bool recycled = false;
    for (size_t i = 0; i <= pages_.size(); ++i) {
      if (i == pages_.size() && !recycled && recycle) {
        recycled = true;
        for (size_t k = 0; k < pages_.size(); ++k) {
          if (pages_[k] && pages_[k]->used > 0 && pages_[k]->live * 2 < pages_[k]->used) {
            recycle(static_cast<int>(k));
            break;
          }
        }
      }
      if (i == pages_.size()) {
        auto page = std::make_unique<Page>(pageSize_);
        page->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pageSize_,
                                          pageSize_);
        if (!page->texture) return false;
        SDL_SetTextureBlendMode(page->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(page->texture, SDL_ScaleModeLinear);
        auto empty = std::find(pages_.begin(), pages_.end(), nullptr);
        i = static_cast<size_t>(empty - pages_.begin());
        if (empty == pages_.end()) pages_.push_back(std::move(page));
        else *empty = std::move(page);
      }
      if (!pages_[i]) continue;
      auto at = pages_[i]->packer.Insert(w + 2, h + 2);
      if (!at) continue;
      std::vector<uint32_t> padded(static_cast<size_t>(w + 2) * (h + 2));
      SDL_LockSurface(argb);
      for (int y = -1; y <= h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            std::clamp(y, 0, h - 1) * argb->pitch);
        for (int x = -1; x <= w; ++x)
          padded[static_cast<size_t>(y + 1) * (w + 2) + (x + 1)] = row[std::clamp(x, 0, w - 1)];
      }
      SDL_UnlockSurface(argb);
      SDL_Rect area{at->first, at->second, w + 2, h + 2};
      if (SDL_UpdateTexture(pages_[i]->texture, &area, padded.data(), (w + 2) * 4) != 0) return false;
      pages_[i]->live += static_cast<long>(w + 2) * (h + 2);
      pages_[i]->used += static_cast<long>(w + 2) * (h + 2);
      entry.page = static_cast<int>(i);
      entry.texture = pages_[i]->texture;
      const float k = 1.0f / static_cast<float>(pageSize_);
      entry.u0 = static_cast<float>(at->first + 1) * k;
      entry.v0 = static_cast<float>(at->second + 1) * k;
      entry.du = static_cast<float>(w) * k;
      entry.dv = static_cast<float>(h) * k;
      return true;
    }
    return false;
  }

  // An entry placed here is dropped. A page with nothing left on it starts
  // over but keeps its texture: making a new one costs more than reusing it.
  void Release(const CachedTexture& t) {
    if (t.page < 0 || static_cast<size_t>(t.page) >= pages_.size() || !pages_[static_cast<size_t>(t.page)]) return;
    auto& page = pages_[static_cast<size_t>(t.page)];
    page->live -= static_cast<long>(t.width + 2) * (t.height + 2);
    if (page->live <= 0) {
      page->live = page->used = 0;
      page->packer.Clear();
    }
  }

  size_t pages() const { return static_cast<size_t>(std::count_if(pages_.begin(), pages_.end(), [](auto& p) { return p != nullptr; })); }

  // Pages with nothing on them give their textures back.
  void FreeEmpty() {
    for (auto& page : pages_) {
      if (page && page->used == 0) {
        SDL_DestroyTexture(page->texture);
        page.reset();
      }
    }
  }

 private:
  struct Page {
    explicit Page(int size) : packer(size) {}
    SDL_Texture* texture = nullptr;
    detail::ShelfPacker packer;
    long used = 0, live = 0;  // pixels handed out, and still held by cache entries
  };
  SDL_Renderer* renderer_;
  int pageSize_;
  std::vector<std::unique_ptr<Page>> pages_;
};

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Cache keys are built into one reused string with no temporaries, so a
// lookup per picture and text per frame allocates nothing once warm.
template <class Integer>
void AppendNumber(std::string& key, Integer n) {
  char digits[24];
  key.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void AppendSource(std::string& key, const AssetSource* s, const std::string& path) {
  AppendNumber(key, reinterpret_cast<uintptr_t>(s));
  key += '\n';
  key += path;
}

}  // namespace


struct Painter::Impl {
  SDL_Renderer* renderer;
  TextRaster raster;
  // The atlases outlive the caches, which give their places back on the way out.
  Atlas pictureAtlas{renderer, kAtlasSize};
  Atlas textAtlas{renderer, kTextAtlasSize};
  VideoTextures videos{renderer};
  TextureLru pictures{kPictureBudget};
  TextureLru texts{kTextBudget};
  // Meshes drawn one after another with the same texture (and blending)
  // go to SDL as one: its batching would join them into one GL draw
  // anyway, but each call costs it a pass of checks and copies.
  struct Batch {
    SDL_Texture* texture = nullptr;
    std::optional<SDL_BlendMode> mode;  // set on `texture` when drawn: a picture of its own
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  } batch;
  // The last few pictures (not videos) looked up in this frame, while no
  // picture has been dropped since: a scene draws a few pictures many
  // times, and these skip building the key and asking for a video.
  struct Recent {
    const SpriteAsset* asset = nullptr;
    CachedTexture* picture = nullptr;
  };
  std::array<Recent, 8> recent;
  size_t nextRecent = 0;
  uint64_t recentFrame = 0;
  size_t picturesDropped = 0, recentDrops = 0;
  // The last colour converted: most items are all of one.
  Color lastColor{1, 1, 1, 1};
  SDL_Color lastSdlColor{255, 255, 255, 255};
  bool tight = false;  // on a GL renderer, unless asked otherwise
  int maxTextureWidth = 4096, maxTextureHeight = 4096;
  int width = 0, height = 0;  // of the target; height for the flip to SDL's Y-down space
  SDL_Point reference{0, 0};  // the screen pictures are made for; 0: any
  double referenceScale = 1;
  size_t textsRendered = 0;
  size_t outlinesDrawn = 0;
  uint64_t frame = 0;
  uint64_t lastPictureMade = 0;  // the last frame that made a picture or uploaded part of one
  bool memoryToReturn = false;
  size_t memoryReturns = 0;
  std::string key;  // the cache key being looked up
  // Large pictures decoded by the worker, then uploaded a slice a frame.
  bool background = false;
  detail::PictureJobs jobs;
  uint64_t lastJob = 0;
  struct Staged {
    detail::PictureJobResult result;
    int row = 0;  // rows uploaded
  };
  std::deque<Staged> staged;

  Impl(SDL_Renderer* r, std::vector<std::string> dirs) : renderer(r), raster(std::move(dirs)) {
    pictures.onDrop = [this](const CachedTexture& t) {
      ++picturesDropped;
      pictureAtlas.Release(t);
    };
    texts.onDrop = [this](const CachedTexture& t) { textAtlas.Release(t); };
    pictureAtlas.recycle = [this](int page) { pictures.EraseIf([&](const CachedTexture& t) { return t.page == page; }); };
    textAtlas.recycle = [this](int page) { texts.EraseIf([&](const CachedTexture& t) { return t.page == page; }); };
    SDL_RendererInfo info;
    // SDL's software renderer blits a quad faster than it fills triangles.
    tight = SDL_GetRendererInfo(r, &info) == 0 && std::string_view(info.name).starts_with("opengl");
    if (SDL_GetRendererInfo(r, &info) == 0 && info.max_texture_width > 0) {
      maxTextureWidth = info.max_texture_width;
      maxTextureHeight = info.max_texture_height;
    }
  }

  SDL_FPoint Flip(Vec2 p) const { return {p.x, static_cast<float>(height) - p.y}; }

  const CachedTexture* Picture(const Sprite& sprite) {
    if (const CachedTexture* known = Recalled(sprite)) return known;
    return Picture(sprite->source, sprite->path);
  }

  // Of a sprite found to be no video.
  void Remember(const Sprite& sprite, CachedTexture* pic) {
    if (recentFrame != frame || recentDrops != picturesDropped) {
      recent.fill({});
      recentFrame = frame;
      recentDrops = picturesDropped;
    }
    recent[nextRecent] = {sprite.get(), pic};
    nextRecent = (nextRecent + 1) % recent.size();
  }

  // The picture of `sprite` when looked up already in this frame; the
  // frame's items hold their pictures, so an address seen stays theirs.
  const CachedTexture* Recalled(const Sprite& sprite) const {
    if (recentFrame != frame || recentDrops != picturesDropped) return nullptr;
    for (const Recent& r : recent)
      if (r.asset == sprite.get()) return r.picture;
    return nullptr;
  }

  SDL_Color SdlColor(Color c) {
    if (!(c == lastColor)) {
      lastColor = c;
      lastSdlColor = ToSdl(c);
    }
    return lastSdlColor;
  }

  // Opens a batch for `texture` drawn with `mode`, handing SDL the one
  // before when it differs; returns the index of its next vertex.
  int BatchFor(SDL_Texture* texture, std::optional<SDL_BlendMode> mode) {
    if (!batch.indices.empty() && (texture != batch.texture || mode != batch.mode)) Flush();
    batch.texture = texture;
    batch.mode = mode;
    return static_cast<int>(batch.vertices.size());
  }

  // Before anything that changes what an open batch would draw (a clip, a
  // texture's pixels) and at the end of the frame.
  void Flush() {
    if (batch.indices.empty()) return;
    if (batch.mode) SDL_SetTextureBlendMode(batch.texture, *batch.mode);
    SDL_RenderGeometry(renderer, batch.texture, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                       batch.indices.data(), static_cast<int>(batch.indices.size()));
    batch.vertices.clear();
    batch.indices.clear();
  }

  // Made at first use, or ahead of it by Prepare.
  CachedTexture* Picture(const std::shared_ptr<const AssetSource>& source, const std::string& path) {
    key.clear();
    AppendSource(key, source.get(), path);
    if (CachedTexture* hit = pictures.Find(key)) {
      if (hit->source.lock() == source) {
        hit->lastUsed = frame;
        return hit;
      }
      pictures.Erase(key);  // a new source at a freed source's address
    }
    // Making it may write over an atlas page's freed places, which meshes
    // waiting in the batch may still show.
    Flush();
    CachedTexture entry;
    entry.key = key;
    entry.lastUsed = frame;
    entry.source = source;
    entry.hasSource = true;
    if (source) {
      if (auto bytes = source->Read(path); bytes && !Submit(*bytes, entry)) Upload(*bytes, path, entry);
      PictureMade();
    }
    return pictures.Insert(std::move(entry));
  }

  // A large plain PNG goes to the worker when decoding in the background;
  // false: to be decoded here and now.
  bool Submit(Files::Bytes& bytes, CachedTexture& entry) {
    if (!background || bytes.size() < 33 || bytes[28] != 0) return false;  // interlaced: the general way
    auto header = SpriteAsset::Parse(bytes, {});
    if (!header || (header->width <= kAtlasLargest && header->height <= kAtlasLargest)) return false;
    const double scale = WantedScale();
    const int w = scale < 1 ? std::max(1, static_cast<int>(std::ceil(header->width * scale))) : header->width;
    const int h = scale < 1 ? std::max(1, static_cast<int>(std::ceil(header->height * scale))) : header->height;
    entry.width = w;
    entry.height = h;
    entry.bytes = static_cast<size_t>(w) * h * 4;
    entry.scale = scale;
    pictures.MakeRoom(entry.bytes, frame);
    entry.job = ++lastJob;
    jobs.Submit(entry.job, entry.key, std::move(bytes), scale);
    return true;
  }

  // Takes decoded pictures from the worker and uploads up to `sliceBytes`
  // of their rows; true when one became ready to draw.
  bool Advance(size_t sliceBytes) {
    bool arrived = false;
    for (auto& r : jobs.TakeFinished()) {
      CachedTexture* e = pictures.Peek(r.key);
      if (!e || e->job != r.id) continue;  // dropped meanwhile
      const std::string path = r.key.substr(r.key.find('\n') + 1);
      if (r.info.ok) {
        e->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, r.width, r.height);
        if (!e->texture) Log::WarningOnce("cannot make a texture of '" + path + "': " + SDL_GetError());
      } else {
        Log::WarningOnce("cannot decode picture '" + path + "': " + r.info.error);
      }
      if (!e->texture) {  // drawn as a missing picture
        e->job = 0;
        arrived = true;
        continue;
      }
      SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e->texture, SDL_ScaleModeLinear);
      e->opaque = r.info.opaque;
      e->invisible = r.invisible;
      e->outline = std::move(r.outline);
      e->outlineShare = static_cast<float>(detail::PolygonArea(e->outline));
      if (!r.info.shrunk) e->scale = 1;
      staged.push_back({std::move(r), 0});
    }
    while (!staged.empty() && sliceBytes > 0) {
      Staged& s = staged.front();
      CachedTexture* e = pictures.Peek(s.result.key);
      if (!e || e->job != s.result.id) {
        staged.pop_front();
        continue;
      }
      const int w = s.result.width;
      const size_t rowBytes = static_cast<size_t>(w) * 4;
      // Counted in size_t: a whole-picture slice (FinishPictures) is more rows than an int holds.
      const int rows = static_cast<int>(
          std::min(static_cast<size_t>(s.result.height - s.row), std::max<size_t>(1, sliceBytes / rowBytes)));
      SDL_Rect band{0, s.row, w, rows};
      SDL_UpdateTexture(e->texture, &band, s.result.pixels.data() + static_cast<size_t>(s.row) * w, static_cast<int>(rowBytes));
      PictureMade();
      s.row += rows;
      sliceBytes -= std::min(sliceBytes, rowBytes * static_cast<size_t>(rows));
      if (s.row >= s.result.height) {
        e->job = 0;
        arrived = true;
        staged.pop_front();
      }
    }
    return arrived;
  }

  bool Unfinished() const { return jobs.unfinished() > 0 || !staged.empty(); }

  void PictureMade() {
    lastPictureMade = frame;
    memoryToReturn = true;
  }

  // After the pictures of a burst have all come (see kQuietFrames).
  void ReturnMemoryWhenQuiet() {
    if (!memoryToReturn || Unfinished() || frame < lastPictureMade + kQuietFrames) return;
    memoryToReturn = false;
    ++memoryReturns;
    ReturnFreeMemory();
  }

  // Pictures of a scene about to be shown, made a few each frame.
  struct Coming {
    std::weak_ptr<const AssetSource> source;
    std::string path;
  };
  std::vector<Coming> coming;  // in the order they are made
  size_t nextComing = 0;
  size_t preparedBytes = 0;

  bool PrepareSome(double budgetMs) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    // Half the budget at most: the scene on screen keeps its own pictures
    // until the switch.
    const size_t room = static_cast<size_t>(static_cast<double>(kPictureBudget) * referenceScale * referenceScale) / 2;
    while (nextComing < coming.size()) {
      if (preparedBytes >= room) {
        nextComing = coming.size();  // the rest come when first drawn
        break;
      }
      const Coming& c = coming[nextComing++];
      if (auto source = c.source.lock()) preparedBytes += Picture(source, c.path)->bytes;
      if (static_cast<double>(SDL_GetPerformanceCounter() - start) / perMs >= budgetMs) break;
    }
    return nextComing < coming.size();
  }

  // Decodes a picture into `entry`: a small one onto an atlas page, a
  // larger one into a texture of its own, a band of rows at a time, so the
  // whole picture is never held outside the texture. Room is made in the
  // cache before the texture is.
  void Upload(const Files::Bytes& bytes, const std::string& path, CachedTexture& entry) {
    constexpr int kBandRows = 32;
    SDL_Surface* small = nullptr;
    std::optional<detail::AlphaHull> hull;
    std::vector<uint32_t> band;
    int bandRows = 0, bandTop = 0;
    auto flush = [&] {
      SDL_Rect rows{0, bandTop, entry.width, bandRows};
      SDL_UpdateTexture(entry.texture, &rows, band.data(), entry.width * 4);
      bandTop += bandRows;
      bandRows = 0;
    };
    PictureSink sink;
    sink.begin = [&](int w, int h) {
      entry.width = w;
      entry.height = h;
      entry.bytes = static_cast<size_t>(w) * h * 4;
      pictures.MakeRoom(entry.bytes, frame);
      hull.emplace(w, h);
      if (w <= kAtlasLargest && h <= kAtlasLargest) {
        small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (small) return true;
      }
      entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
      if (!entry.texture) {
        Log::WarningOnce("cannot make a texture of '" + path + "': " + SDL_GetError());
        return false;
      }
      band.resize(static_cast<size_t>(w) * kBandRows);
      return true;
    };
    sink.row = [&](int y, const uint32_t* row) {
      const size_t n = static_cast<size_t>(entry.width);
      hull->AddRow(y, row);
      if (small) {
        std::copy(row, row + n, reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(small->pixels) +
                                                             static_cast<size_t>(y) * small->pitch));
      } else {
        std::copy(row, row + n, band.begin() + static_cast<long>(bandRows * n));
        if (++bandRows == kBandRows) flush();
      }
    };
    PictureInfo info = DecodePictureRows(bytes, [&](int, int) { return entry.scale = WantedScale(); }, sink);
    if (info.ok && !small && bandRows > 0) flush();
    if (!info.ok) {
      const bool refused = entry.width > 0 && !entry.texture && !small;  // and said why
      if (!refused) Log::WarningOnce("cannot decode picture '" + path + "': " + info.error);
      if (entry.texture) SDL_DestroyTexture(entry.texture);
      if (small) SDL_FreeSurface(small);
      entry.texture = nullptr;
      entry.width = entry.height = 0;
      entry.bytes = 0;
      return;
    }
    if (!info.shrunk) entry.scale = 1;
    entry.opaque = info.opaque;
    if (!info.opaque) {
      entry.invisible = !hull->anyVisible();
      entry.outline = hull->Outline();
      entry.outlineShare = static_cast<float>(detail::PolygonArea(entry.outline));
    }
    if (small) {
      if (!pictureAtlas.Place(small, entry)) entry.texture = SDL_CreateTextureFromSurface(renderer, small);
      SDL_FreeSurface(small);
      if (!entry.texture) Log::WarningOnce("cannot make a texture of '" + path + "': " + SDL_GetError());
    }
    if (entry.texture && entry.page < 0) {
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
  }

  // The part of a picture worth keeping: no more detail than the target
  // shows of pictures made for the reference screen (on a software GL
  // every texture is ordinary memory). In steps of 1/16, so that resizing
  // the window does not make pictures again at every pixel.
  double WantedScale() const {
    if (referenceScale >= kShrinkBelow) return 1.0;
    return std::max(1.0, std::ceil(referenceScale * 16.0 - 1e-9)) / 16.0;
  }

  // A larger target may want more of the shrunk pictures: those are made
  // again when next drawn.
  void TargetSize(int w, int h) {
    if (w == width && h == height) return;
    width = w;
    height = h;
    referenceScale = reference.x > 0 && reference.y > 0
                         ? std::min(1.0, std::min(w / static_cast<double>(reference.x), h / static_cast<double>(reference.y)))
                         : 1.0;
    pictures.SetBudget(static_cast<size_t>(static_cast<double>(kPictureBudget) * referenceScale * referenceScale));
    pictures.EraseIf([&](const CachedTexture& t) {
      return t.scale < 1 && t.scale < WantedScale();
    });
  }

  void Mesh(const DrawItem& item) {
    const size_t n = item.vertices.size();
    if (n == 0 || item.indices.empty()) return;
    for (int i : item.indices) {
      if (i < 0 || static_cast<size_t>(i) >= n) {
        Log::WarningOnce("a mesh with indices outside its vertices was not drawn");
        return;
      }
    }
    bool magenta = item.missingPicture;
    const CachedTexture* pic = !magenta && item.texture ? Recalled(item.texture) : nullptr;
    // Asked only of sprites not seen in this frame: a video is never remembered.
    VideoTextures::Lookup video = !magenta && item.texture && !pic ? videos.Find(item.texture) : VideoTextures::Lookup{};
    if (video.isVideo && !video.texture) return;  // its first picture has not come yet
    if (!magenta && item.texture && !video.isVideo) {
      if (!pic) {
        CachedTexture* found = Picture(item.texture->source, item.texture->path);
        Remember(item.texture, found);
        pic = found;
      }
      if (pic->job) return;  // on its way
      magenta = !pic->texture;
    }
    SDL_Texture* tex = video.texture ? video.texture : magenta || !pic ? nullptr : pic->texture;
    // An opaque picture drawn at full alpha replaces what is under it:
    // the software GL then skips reading and blending the target.
    std::optional<SDL_BlendMode> mode;
    if (tex && pic && pic->page < 0) {
      const bool replace = pic->opaque && std::all_of(item.vertices.begin(), item.vertices.end(),
                                                      [](const Vertex& v) { return v.color.a >= 1.0f; });
      mode = replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }
    if (magenta) {
      std::string path = item.texture ? item.texture->path : std::string("(unnamed)");
      Log::WarningOnce("missing picture '" + path + "' is drawn as a magenta box");
    }
    // A video's pictures change every frame: they have no outline to draw.
    if (tex && pic && tight && TightQuad(item, *pic, mode)) return;
    const int base = BatchFor(tex, mode);
    for (size_t i = 0; i < n; ++i) {
      const Vertex& v = item.vertices[i];
      Color c = magenta ? Color{1, 0, 1, v.color.a} : v.color;
      SDL_FPoint uv = !tex ? SDL_FPoint{0, 0}
                      : pic ? SDL_FPoint{pic->u0 + v.uv.x * pic->du, pic->v0 + v.uv.y * pic->dv}
                            : SDL_FPoint{v.uv.x, v.uv.y};
      batch.vertices.push_back({Flip(v.pos), SdlColor(c), uv});
    }
    for (int i : item.indices) batch.indices.push_back(base + i);
  }

  // A sprite's quad of a picture with an outline is drawn as that outline,
  // mapped onto the quad: the same pixels, fewer of them filled. Only a
  // whole picture (texture coordinates at the quad's corners) of one colour
  // on a parallelogram; anything else is drawn as it comes.
  bool TightQuad(const DrawItem& item, const CachedTexture& pic, std::optional<SDL_BlendMode> mode) {
    if (item.vertices.size() != 4 || (pic.outline.empty() && !pic.invisible)) return false;
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (!std::equal(item.indices.begin(), item.indices.end(), std::begin(kQuad), std::end(kQuad))) return false;
    const Vertex* q = item.vertices.data();
    for (int i = 0; i < 4; ++i) {
      if (!(q[i].color == q[0].color)) return false;
      if ((q[i].uv.x != 0 && q[i].uv.x != 1) || (q[i].uv.y != 0 && q[i].uv.y != 1)) return false;
    }
    // Texture space to target: p = q0 + (uv - uv0) through the quad's two edges at q0.
    const Vec2 du = q[1].uv - q[0].uv, dv = q[3].uv - q[0].uv;
    const float det = du.x * dv.y - du.y * dv.x;
    if (std::fabs(det) < 0.5f) return false;
    const Vec2 e1 = q[1].pos - q[0].pos, e3 = q[3].pos - q[0].pos;
    auto at = [&](Vec2 uv) {
      const Vec2 d = uv - q[0].uv;
      const float a = (d.x * dv.y - d.y * dv.x) / det, b = (du.x * d.y - du.y * d.x) / det;
      return Vec2{q[0].pos.x + e1.x * a + e3.x * b, q[0].pos.y + e1.y * a + e3.y * b};
    };
    const Vec2 far = at(q[2].uv);
    if (std::fabs(far.x - q[2].pos.x) > 0.01f || std::fabs(far.y - q[2].pos.y) > 0.01f) return false;
    if (pic.invisible) {
      ++outlinesDrawn;
      return true;  // nothing to fill
    }
    // Each extra triangle costs the GL its set-up: a small sprite fills its
    // few clear pixels sooner than it sets up an outline's.
    const float area = std::fabs(e1.x * e3.y - e1.y * e3.x);
    if (area * (1 - pic.outlineShare) < kOutlineSavesAtLeast) return false;
    const SDL_Color c = SdlColor(q[0].color);
    const size_t n = pic.outline.size();
    const int base = BatchFor(pic.texture, mode);
    for (size_t i = 0; i < n; ++i) {
      const Vec2 uv = pic.outline[i];
      batch.vertices.push_back({Flip(at(uv)), c, {pic.u0 + uv.x * pic.du, pic.v0 + uv.y * pic.dv}});
    }
    for (int i = 1; i + 1 < static_cast<int>(n); ++i) batch.indices.insert(batch.indices.end(), {base, base + i, base + i + 1});
    ++outlinesDrawn;
    return true;
  }

  CachedTexture* TextTexture(const DrawItem& item, int px, int wrap) {
    const FontAsset* font = item.font.get();
    key.assign(item.text);
    key += '\0';
    if (font) AppendSource(key, font->source.get(), font->path);
    else key += "default";
    key += '\0';
    AppendNumber(key, px);
    key += '/';
    AppendNumber(key, wrap);
    key += '/';
    AppendNumber(key, static_cast<int>(item.align));
    key += item.rtl ? 'r' : 'l';
    if (CachedTexture* hit = texts.Find(key)) {
      if (!hit->hasSource || hit->source.lock() == font->source) {
        hit->lastUsed = frame;
        return hit;
      }
      texts.Erase(key);
    }
    Flush();  // as for a new picture
    TextRequest rq;
    rq.text = item.text;
    rq.font = font;
    rq.pixelSize = px;
    rq.rtl = item.rtl;
    rq.align = item.align;
    rq.wrapWidth = wrap;
    TextBitmap bmp = raster.Render(rq);
    ++textsRendered;
    CachedTexture entry;
    entry.key = key;
    entry.lastUsed = frame;
    if (font) {
      entry.source = font->source;
      entry.hasSource = true;
    }
    if (bmp.width > maxTextureWidth || bmp.height > maxTextureHeight) {
      Log::WarningOnce("a text of " + std::to_string(bmp.width) + " x " + std::to_string(bmp.height) +
               " pixels is too large to draw");
    } else if (bmp.width > 0 && bmp.height > 0) {
      // White everywhere, coverage in alpha: tinting by the vertex colour
      // gives the text's colour, and filtering shows no dark fringes.
      std::vector<uint32_t> argb(bmp.coverage.size());
      for (size_t i = 0; i < argb.size(); ++i) argb[i] = (uint32_t(bmp.coverage[i]) << 24) | 0x00FFFFFFu;
      entry.width = bmp.width;
      entry.height = bmp.height;
      entry.bytes = argb.size() * 4;
      bool placed = false;
      if (bmp.height <= kAtlasLargest) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), bmp.width, bmp.height, 32, bmp.width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        placed = s && textAtlas.Place(s, entry);
        if (s) SDL_FreeSurface(s);
      }
      if (!placed) {
        entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bmp.width,
                                          bmp.height);
        if (entry.texture) {
          SDL_UpdateTexture(entry.texture, nullptr, argb.data(), bmp.width * 4);
          SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
      }
    }
    return texts.Insert(std::move(entry));
  }

  void Text(const DrawItem& item) {
    if (item.text.empty() || item.fontSize <= 0 || item.color.a <= 0) return;
    const Affine2& t = item.transform;
    float scale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    if (!(scale > 0) || !std::isfinite(scale)) return;
    long px = std::lround(item.fontSize * scale);
    if (px < 2) return;  // too small to read
    if (px > 512) px = 512;
    float pxPerUnit = static_cast<float>(px) / item.fontSize;
    int wrap = item.box.x > 0 ? static_cast<int>(std::floor(item.box.x * pxPerUnit)) : 0;
    CachedTexture* tex = TextTexture(item, static_cast<int>(px), wrap);
    if (!tex || !tex->texture) return;
    float tw = static_cast<float>(tex->width) / pxPerUnit, th = static_cast<float>(tex->height) / pxPerUnit;
    float x0 = item.align == TextAlign::Left ? -item.box.x / 2
               : item.align == TextAlign::Right ? item.box.x / 2 - tw
                                               : -tw / 2;
    float y0 = -th / 2, y1 = th / 2;
    SDL_FPoint p[4] = {Flip(t.Apply({x0, y1})), Flip(t.Apply({x0 + tw, y1})), Flip(t.Apply({x0 + tw, y0})),
                       Flip(t.Apply({x0, y0}))};
    // Upright text lands on whole pixels so its glyphs stay sharp.
    if (std::fabs(t.b) < 1e-4f && std::fabs(t.c) < 1e-4f) {
      float dx = std::round(p[0].x) - p[0].x, dy = std::round(p[0].y) - p[0].y;
      for (auto& q : p) q = {q.x + dx, q.y + dy};
    }
    SDL_Color c = SdlColor(item.color);
    const float u0 = tex->u0, v0 = tex->v0, u1 = tex->u0 + tex->du, v1 = tex->v0 + tex->dv;
    const int base = BatchFor(tex->texture, std::nullopt);
    batch.vertices.insert(batch.vertices.end(),
                          {{p[0], c, {u0, v0}}, {p[1], c, {u1, v0}}, {p[2], c, {u1, v1}}, {p[3], c, {u0, v1}}});
    batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  // Whether `item` paints every pixel of the target opaquely, so nothing
  // drawn before it shows: an upright rectangle over the whole target, at
  // full alpha, flat or of an opaque picture.
  bool Covers(const DrawItem& item) {
    if (item.kind != DrawItem::Kind::Mesh || item.missingPicture || item.vertices.size() != 4) return false;
    float x0 = item.vertices[0].pos.x, x1 = x0, y0 = item.vertices[0].pos.y, y1 = y0;
    for (const Vertex& v : item.vertices) {
      if (v.color.a < 1.0f) return false;
      x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
      y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
    }
    if (x0 > 0 || y0 > 0 || x1 < static_cast<float>(width) || y1 < static_cast<float>(height)) return false;
    int corner[4], corners = 0;  // one vertex at each corner of the box
    for (size_t i = 0; i < 4; ++i) {
      const Vertex& v = item.vertices[i];
      const bool left = v.pos.x == x0, right = v.pos.x == x1, bottom = v.pos.y == y0, top = v.pos.y == y1;
      if (!(left || right) || !(bottom || top)) return false;
      corner[i] = (right ? 1 : 0) + (top ? 2 : 0);
      corners |= 1 << corner[i];
    }
    if (corners != 0xF || !TwoTrianglesFill(item.indices, corner)) return false;
    if (!item.texture) return true;
    const CachedTexture* pic = Picture(item.texture);
    return pic->texture && !pic->job && pic->opaque;
  }

  // Whether six indices make two triangles that together fill the quad of
  // vertices at `corner` (bit 0: right, bit 1: top): each uses three
  // vertices, and the two share a diagonal.
  static bool TwoTrianglesFill(const std::vector<int>& idx, const int corner[4]) {
    if (idx.size() != 6) return false;
    int in[2] = {0, 0};  // which vertices each triangle uses
    for (size_t i = 0; i < 6; ++i) {
      if (idx[i] < 0 || idx[i] > 3) return false;
      in[i / 3] |= 1 << idx[i];
    }
    if (std::popcount(unsigned(in[0])) != 3 || std::popcount(unsigned(in[1])) != 3 || (in[0] | in[1]) != 0xF)
      return false;
    const int shared = in[0] & in[1];
    int a = -1, b = -1;
    for (int v = 0; v < 4; ++v)
      if (shared >> v & 1) (a < 0 ? a : b) = v;
    return b >= 0 && (corner[a] ^ corner[b]) == 3;
  }

  // Pages left empty go too: a scene of many texts would otherwise keep
  // its pages through every later scene.
  // What went is handed back to the system at once: it went after the
  // scene switch that last did so.
  void ForgetGoneSources() {
    auto gone = [](const CachedTexture& t) { return t.hasSource && t.source.expired(); };
    const size_t held = pictures.bytes() + texts.bytes(), pages = pictureAtlas.pages() + textAtlas.pages();
    pictures.EraseIf(gone);
    texts.EraseIf(gone);
    raster.ForgetUnusedFonts();
    pictureAtlas.FreeEmpty();
    textAtlas.FreeEmpty();
    if (pictures.bytes() + texts.bytes() < held || pictureAtlas.pages() + textAtlas.pages() < pages) ReturnFreeMemory();
  }

  void Item(const DrawItem& item) {
    if (item.kind == DrawItem::Kind::Text) Text(item);
    else Mesh(item);
  }
};

Painter::Painter(SDL_Renderer* renderer, std::vector<std::string> fontDirs)
    : impl_(std::make_unique<Impl>(renderer, std::move(fontDirs))) {}

Painter::~Painter() = default;

void Painter::Paint(const DrawList& list, int width, int height) {
  Impl& m = *impl_;
  SDL_Renderer* r = m.renderer;
  m.TargetSize(width, height);
  // Texts not drawn for a while (a counter's old values) give their place
  // back well before the budget would push them out; whatever came from a
  // source that is gone (a game's pack, left) can never be drawn again.
  if (++m.frame % kTextSweepFrames == 0) {
    m.texts.EraseIf([&](const CachedTexture& t) { return t.lastUsed + kTextSweepFrames < m.frame; });
    m.ForgetGoneSources();
  }
  m.ReturnMemoryWhenQuiet();
  // The viewport in SDL's space, inside the target.
  const Rect& v = list.worldViewport;
  int x0 = std::max(0, static_cast<int>(std::lround(v.x)));
  int x1 = std::min(width, static_cast<int>(std::lround(v.x + v.width)));
  int y0 = std::max(0, static_cast<int>(std::lround(static_cast<float>(height) - (v.y + v.height))));
  int y1 = std::min(height, static_cast<int>(std::lround(static_cast<float>(height) - v.y)));
  SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
  const bool full = clip.x == 0 && clip.y == 0 && clip.w == width && clip.h == height;
  const bool any = clip.w > 0 && clip.h > 0;
  // Nothing under the last item that covers the whole target is drawn,
  // not even the clear: a full-screen background or overlay saves a pass
  // over every pixel on a software GL.
  auto lastCover = [&m](const DrawItems& items) -> std::optional<size_t> {
    for (size_t i = items.size(); i-- > 0;)
      if (m.Covers(items[i])) return i;
    return std::nullopt;
  };
  size_t firstUi = 0, firstWorld = 0;
  bool covered = false, drawWorld = any;
  if (auto i = lastCover(list.ui)) {
    firstUi = *i;
    covered = true;
    drawWorld = false;
  } else if (full) {
    if (auto k = lastCover(list.world)) {
      firstWorld = *k;
      covered = true;
    }
  }
  SDL_Color c = ToSdl(list.clearColor);
  SDL_RenderSetClipRect(r, nullptr);
  if (!covered) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    // One fill when the viewport is the whole target; else black bars first.
    if (full) SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    else SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (any && !full) {
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
      SDL_RenderFillRect(r, &clip);
    }
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  if (drawWorld) {
    if (!full) SDL_RenderSetClipRect(r, &clip);
    for (size_t i = firstWorld; i < list.world.size(); ++i) m.Item(list.world[i]);
    m.Flush();
    if (!full) SDL_RenderSetClipRect(r, nullptr);
  }
  for (size_t i = firstUi; i < list.ui.size(); ++i) m.Item(list.ui[i]);
  m.Flush();
}

void Painter::Prepare(const std::shared_ptr<const AssetSource>& source, const std::vector<std::string>& paths) {
  Impl& m = *impl_;
  m.coming.clear();
  for (const auto& p : paths) m.coming.push_back({source, p});
  m.nextComing = 0;
  m.preparedBytes = 0;
}

bool Painter::PrepareSome(double budgetMs) { return impl_->PrepareSome(budgetMs); }

bool Painter::preparing() const { return impl_->nextComing < impl_->coming.size() || impl_->Unfinished(); }

void Painter::SetBackgroundDecoding(bool on) { impl_->background = on; }

bool Painter::TakeArrivals() { return impl_->Advance(kSliceBytes); }

void Painter::FinishPictures() {
  impl_->jobs.WaitAll();
  impl_->Advance(SIZE_MAX);
}

void Painter::SetTightOutlines(bool on) { impl_->tight = on; }

void Painter::SetReferenceScreen(int width, int height) {
  impl_->reference = {width, height};
  impl_->width = impl_->height = 0;  // worked out again at the next frame
}

void Painter::ForgetUnused() { impl_->ForgetGoneSources(); }

Painter::Stats Painter::stats() const {
  return {impl_->pictures.size(), impl_->pictures.bytes(), impl_->texts.size(), impl_->texts.bytes(),
          impl_->textsRendered, impl_->outlinesDrawn, impl_->pictureAtlas.pages() + impl_->textAtlas.pages(),
          impl_->memoryReturns};
}

}  // namespace kudak
