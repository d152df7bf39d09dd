#pragma once

/// Makes every filter class and preset value class known to kit::makeObject under its own name, so
/// that a filter definition's "class" and a value's "customClass" can name them. Only the first call
/// registers; the registry and preset values call it before they make anything.
void registerImagingClasses();
