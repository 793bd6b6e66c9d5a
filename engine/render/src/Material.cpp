/*
 * Numbers materials from 1 with a plain counter as they are constructed.
 */
#include "engine/render/Material.h"

namespace engine {
namespace {
uint32_t gNextMaterialId = 1;
}

Material::Material(std::string materialName, const Color& materialColor)
    : name(std::move(materialName)), color(materialColor), _id(gNextMaterialId++) {}

}  // namespace engine
