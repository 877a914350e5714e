#include "platform/builtin_components.h"

#include "platform/audio_source.h"
#include "platform/component_registry.h"

namespace kudak {

void RegisterBuiltinComponents(ComponentRegistry& registry) { registry.Register<AudioSource>(); }

}  // namespace kudak
