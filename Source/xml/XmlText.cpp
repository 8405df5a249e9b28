#include "Source/xml/XmlText.h"
