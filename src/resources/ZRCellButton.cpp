#include "resources/ZRCellButton.h"
