#include "content/content_components.h"

#include "content/asset_bundle_manager.h"
#include "platform/component_registry.h"

namespace kudak {

void RegisterContentComponents(ComponentRegistry& r) { r.Register<AssetBundleManager>(); }

}  // namespace kudak
