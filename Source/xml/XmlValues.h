#pragma once
// Types of the node's typed values, comparing and sorting. The operations themselves are
// members of TUtf8XmlNode (XmlNode.h) and live in XmlValues.cpp.
//
// Typed reads decode the stored (escaped) value first, as ValueAsString does; number and
// date texts are locale-independent. The float, date and binary settings come from the
// node's document; a node without one uses 6 significant digits, scientific notation
// allowed, no local time bias, BinHex and no line breaks.
#include <cstdint>
#include <functional>

#include "veredav/platform/DateTime.h"
#include "veredav/platform/Sets.h"

namespace vrd {

class TUtf8XmlNode;

// What IsEqualTo compares. Texts compare ignoring the case of ASCII letters.
enum class TXmlCompareOption : uint8_t {
  xcNodeName,
  xcNodeType,
  xcNodeValue,
  xcAttribCount,
  xcAttribNames,
  xcAttribValues,
  xcChildCount,
  xcChildNames,
  xcChildValues,
  xcRecursive,
};
using TXmlCompareOptions = TSet<TXmlCompareOption>;

// Negative, 0 or positive as Node1 sorts before, with or after Node2.
using TXmlNodeCompareFunction = std::function<int(TUtf8XmlNode* Node1, TUtf8XmlNode* Node2, void* Info)>;

}  // namespace vrd
