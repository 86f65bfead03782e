#include "app/AppScreenFactory.h"
