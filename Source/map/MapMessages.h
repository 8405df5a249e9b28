#pragma once
// Messages of the configuration map, each kept once. "%s" and "%d" are Format's.
namespace vrd {

// Forms of EOrvaneException.
inline constexpr char16_t kSErrorWithComponent[] = u"%s.%s: %s";
inline constexpr char16_t kSErrorPlain[] = u"OV Error: %s";
inline constexpr char16_t kSErrorWithMethod[] = u"Method \"%s\" reports: %s";

// Failure texts of keyed files.
inline constexpr char16_t kSFileNameLine[] = u"\r\nFilename: ";
inline constexpr char16_t kSUnableToKeyedFile[] = u"Unable to %s keyed file for key %s \r\nReason: %s";
inline constexpr char16_t kSUnableToFile[] = u"Unable to %s file: \r\nReason: %s";
inline constexpr char16_t kSVerbLoad[] = u"load";
inline constexpr char16_t kSVerbSave[] = u"save";
inline constexpr char16_t kSVerbLocate[] = u"locate";
inline constexpr char16_t kSVerbCreate[] = u"create";
inline constexpr char16_t kSVerbBeginUpdate[] = u"BeginUpdate";
inline constexpr char16_t kSVerbEndUpdateFor[] = u"EndUpdate for";
inline constexpr char16_t kSErrorIn[] = u"error in";
inline constexpr char16_t kSReloadedVerbEnd[] = u" OnKeyedFileReloaded)";
inline constexpr char16_t kSFileNotFound[] = u"File not found";

// Keyed documents.
inline constexpr char16_t kSCannotBeUsedWithClass[] = u"\"%s\" cannot be used with class  TOrvaneXmlDocument. Use \"%s\" instead.";
inline constexpr char16_t kSInvalidXPathSyntax[] = u"Invalid Syntax in XPath \"%s\" at position \"%d\"";
inline constexpr char16_t kSXPathOfNodeTooLong[] = u"XPathOfNode too long: \"%s\"";
inline constexpr char16_t kSInvalidRequestedRoot[] = u"Error finding node because requested root \"%s\" is invalid. Correct root is \"%s\". Requested XPath was \"%s\".";
inline constexpr char16_t kSBlankXPathWithContext[] = u"XPath cannot be blank when using context. Error occurred with StartNode=\"%s\" XPath=\"[]\" ContextUsage=\"%s\".";
inline constexpr char16_t kSRelativeXPathRequired[] = u"Relative XPath required when StartNode is not nil. Do not start \"%s\" with \"/\".";
inline constexpr char16_t kSErrorReadingValue[] = u"Error reading value XPath node \"%s\": %s";
inline constexpr char16_t kSErrorReadingAttribute[] = u"Error reading value for attribute \"%s\" in XPath \"%s\": %s";
inline constexpr char16_t kSErrorConvertingValue[] = u"Error converting value \"%s\" to a variant type of \"%s\"";
inline constexpr char16_t kSXsdStartNodeInvalid[] = u"Start node is invalid: \"%s\" not found in XsdSummary";
inline constexpr char16_t kSXsdXPathInvalid[] = u"XPath is invalid: \"%s\" not found in XsdSummary";
inline constexpr char16_t kSXPathPredicate[] = u"[@%s=\"%s\"]";
inline constexpr char16_t kSXPathValueHasQuote[] = u"The value \"%s\" of attribute \"%s\" cannot be used in an XPath: it contains a double quote";
inline constexpr char16_t kSErrorSavingNodeAttribute[] = u"Error saving node attribute using method \"%s\":";
inline constexpr char16_t kSErrorSavingNodeValue[] = u"Error saving node value using method \"%s\":";
inline constexpr char16_t kSNoRootElement[] = u"The document has no root element";
inline constexpr char16_t kSEmptyStepInXPath[] = u"An element without a name cannot be created: XPath \"%s\" has an empty step";
inline constexpr char16_t kSAttributeNameEmpty[] = u"The attribute name is empty";

// Update transaction.
inline constexpr char16_t kSOpenBracket[] = u" (";
inline constexpr char16_t kSChangedByAnotherProcess[] = u"The file has been changed by another process";
inline constexpr char16_t kSBeginUpdateTwice[] = u"Invalid use of BeginUpdate - BeginUpdate has already been called.";
inline constexpr char16_t kSChangesBeforeBeginUpdate[] = u"Changes to document content are not allowed before calling BeginUpdate";
inline constexpr char16_t kSEndUpdateWithoutBegin[] = u"Invalid use of EndUpdate - BeginUpdate must be called first.";
inline constexpr char16_t kSCancelUpdateWithoutBegin[] = u"Invalid use of CancelUpdate - BeginUpdate must be called first.";
inline constexpr char16_t kSInvalidUseDuringUpdate[] = u"Invalid use of %s - because BeginUpdate has been called and EndUpdate or CancelUpdate has not.";
inline constexpr char16_t kSSaveFileWithoutLoad[] = u"SaveFile not allowed unless LoadFile used first";

// XsdSummary and validation.
inline constexpr char16_t kSXsdAttrXsd[] = u"xsd";
inline constexpr char16_t kSXsdAttrContextSupported[] = u"contextSupported";
inline constexpr char16_t kSXsdAttrDeleteEmptyNodes[] = u"deleteEmptyNodes";
inline constexpr char16_t kSXsdAttrNameAttribute[] = u"xsNameAttribute";
inline constexpr char16_t kSXsdTrue[] = u"true";
inline constexpr char16_t kSXsdFalse[] = u"false";
inline constexpr char16_t kSXsdRootMissing[] = u"XsdSummary validation root node is missing";
inline constexpr char16_t kSXsdRootInvalid[] = u"XsdSummary validation root node \"%s\" is invalid - should be \"%s\"";
inline constexpr char16_t kSXsdContextSupportedMissing[] = u"contextSupported=\"true|false\" must be specified in root node of XsdSummary";
inline constexpr char16_t kSXsdDeleteEmptyNodesMissing1[] = u"attribute deleteEmptyNodes=\"true|false\" must be ";
inline constexpr char16_t kSXsdDeleteEmptyNodesMissing2[] = u" specified in the opening <XsdSummary...> tag";
inline constexpr char16_t kSXsdAlreadySet[] = u"XsdSummary already set";
inline constexpr char16_t kSXsdNodeNil[] = u"XsdSummaryRootNodeToCopy is nil";
inline constexpr char16_t kSXsdStringEmpty[] = u"XsdSummaryAsString is empty";
inline constexpr char16_t kSXsdStringNotXml[] = u"XsdSummaryAsString is not valid xml";
inline constexpr char16_t kSSetXsdSummaryFailedLine[] = u"SetXsdSummary failed: \r\n";
inline constexpr char16_t kSSetXsdSummaryFailed[] = u"SetXsdSummary failed: ";
inline constexpr char16_t kSSchemaLocationAttr[] = u"xsi:noNamespaceSchemaLocation";
inline constexpr char16_t kSInvalidRootNode[] = u"Invalid root node found. Root node name is \"%s\" but should be \"%s\".";
inline constexpr char16_t kSInvalidSchemaLocation[] = u"Invalid value in root node attribute \"xsi:noNamespaceSchemaLocation\". Attribute value is \"%s\" but should be \"%s\".";
inline constexpr char16_t kSValidationFailed[] = u"Validation failed\r\n";
inline constexpr char16_t kSChildNodesNotAllowed[] = u"Child nodes not allowed for node: \"";
inline constexpr char16_t kSEmptyContextNotAllowed[] = u"Empty attribute context=\"\" is not allowed for node \"%s\"";
inline constexpr char16_t kSErrorEncounteredUnder[] = u" Error encountered under: \"%s\"";
inline constexpr char16_t kSElementNameInvalid[] = u"  The element name \"%s\" is invalid.";
inline constexpr char16_t kSOccurFirst[] = u"first";
inline constexpr char16_t kSOccurAfter[] = u"after \"";
inline constexpr char16_t kSOccurAfterUnknown[] = u"after Unknown";
inline constexpr char16_t kSOutOfSequence[] = u"  The element \"%s\" is out of sequence";
inline constexpr char16_t kSEncounteredFirst[] = u"  The element \"%s\" should occur %s but was encountered first";
inline constexpr char16_t kSEncounteredAfter[] = u"  The element \"%s\" should occur %s but was encountered after \"%s\"";
inline constexpr char16_t kSEncounteredSequence[] = u"    The encountered sequence of elements was:";
inline constexpr char16_t kSEncounteredIndent[] = u"    ";
inline constexpr char16_t kSEncounteredChildIndent[] = u"      ";
inline constexpr char16_t kSFoundHere[] = u"   <== found here";
inline constexpr char16_t kSExpectedSequence[] = u"    Expected sequence of elements is:";
inline constexpr char16_t kSExpectedChildIndent[] = u"     ";
inline constexpr char16_t kSShouldBeHere[] = u"   <== should be here";

// Variables.
inline constexpr char16_t kSCannotSaveVarDelimiters[] = u"Cannot save the new Var Delimeters (\"%s\" and \"%s) as the existing delimiters (\"%s\" and \"%s) are already in use";
inline constexpr char16_t kSVarDelimitersUndefined[] = u"Error Saving Variable \"%s\": Var Delimiters in the <Variables> node must be defined before saving a Variable is allowed.";
inline constexpr char16_t kSCannotDeleteUsedVariable[] = u"Cannot delete variable \"%s\" on node \"%s\" as this variable is being used.";
inline constexpr char16_t kSVarNameEmpty[] = u"The variable name is empty";
inline constexpr char16_t kSVarUsedInOwnValue[] = u"Variable \"%s\" is left as written: it is used inside its own value";
inline constexpr char16_t kSVarExpansionTooLarge[] = u"Variable \"%s\" is left as written: the expansion grows past %d characters";
inline constexpr char16_t kSVarNestedTooDeep[] = u"Variable \"%s\" is left as written: variables nest deeper than %d levels";

// The template of new files.
inline constexpr char16_t kSTemplateDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
inline constexpr char16_t kSTemplateStylesheetStart[] = u"<?xml-stylesheet type=\"text/xsl\" href=\"";
inline constexpr char16_t kSTemplateStylesheetEnd[] = u"\"?>";
inline constexpr char16_t kSTemplateRootSchemaStart[] = u" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"";

// Method names that the texts name.
inline constexpr char16_t kSMethodGetXPathElements[] = u"GetXPathElements";
inline constexpr char16_t kSMethodGetXPathElementsEx[] = u"GetXPathElementsEx";
inline constexpr char16_t kSMethodXPathOfNode[] = u"XPathOfNode";
inline constexpr char16_t kSMethodXPathFromConstArray[] = u"XPathFromConstArray";
inline constexpr char16_t kSMethodONodeCommon[] = u"ONodeCommon";
inline constexpr char16_t kSMethodOCNodeCommon[] = u"OCNodeCommon";
inline constexpr char16_t kSMethodONodeAttrSave[] = u"ONodeAttrSave";
inline constexpr char16_t kSMethodONodeValueSave[] = u"ONodeValueSave";
inline constexpr char16_t kSMethodOCNodeAttrSave[] = u"OCNodeAttrSave";
inline constexpr char16_t kSMethodOCNodeValueSave[] = u"OCNodeValueSave";
inline constexpr char16_t kSMethodLoadFromFile[] = u"LoadFromFile";
inline constexpr char16_t kSMethodSaveToFile[] = u"SaveToFile";
inline constexpr char16_t kSMethodLoadFile[] = u"LoadFile";
inline constexpr char16_t kSMethodSaveFile[] = u"SaveFile";
inline constexpr char16_t kSMethodEndUpdate[] = u"EndUpdate";
inline constexpr char16_t kSMethodCancelUpdate[] = u"CancelUpdate";

// Names of the context usages, as texts show them.
inline constexpr const char16_t* kSContextUsageNames[] = {u"cxNone", u"cxOptional", u"cxRequired"};

}  // namespace vrd
