#pragma once

#include "kit/graphics/Picture.h"

#include <string>

/// An interface image by file name, at the scale the screens are drawn at; none (logged) when it
/// cannot be loaded, so that a missing resource leaves a blank where the image would be.
kit::PicturePtr vlImageNamed(const std::string& name);
