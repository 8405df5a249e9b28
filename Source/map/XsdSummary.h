#pragma once
// The sequence check of an element tree against its XsdSummary description.
//
// A description's children describe the element children allowed there, in the required
// order; each may occur any number of times, and all occurrences of one must stand
// together. A description without children is a leaf: its elements may have no child
// nodes, and no empty context attribute.
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

class TUtf8XmlNode;

// Empty when N is valid against D; else the report, its lines joined by CR LF. Element
// names compare exactly; comments, text blocks and other node kinds are passed over.
// ContextAttributeID names the context attribute (empty: none). Raises only where a node's
// path grows too long to be named.
String XsdSequenceCheck(const TUtf8XmlNode& N, const TUtf8XmlNode& D, std::string_view ContextAttributeID);

}  // namespace vrd
