#include "ui/vlView.h"
