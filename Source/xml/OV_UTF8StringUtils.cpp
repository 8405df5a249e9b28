#include "Source/xml/OV_UTF8StringUtils.h"
