#include "backup/KivAssetsGroupEntity.h"
