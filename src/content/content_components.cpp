/*
 * Hands the content component types to the registry; a further type needs its own line here before
 * scene files can use it.
 */
#include "content/content_components.h"

#include "content/asset_bundle_manager.h"
#include "content/force_update.h"
#include "content/pack_variants.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterContentComponents(ComponentRegistry& r) {
  r.Register<AssetBundleManager>();
  r.Register<playGameScript>();
  r.Register<Host255>();
  r.Register<ForceUpdate>();
  r.Register<downloadLink>();
  r.Register<WriteAndLoadText>();
}

}  // namespace kudak
