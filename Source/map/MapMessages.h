/*
 * Holds the fixed texts of the map and the setup as inline constexpr UTF-16 arrays in
 * vrd::map_texts, so every translation unit that includes it shares one definition of each. Three
 * kinds sit side by side: Format templates whose "%s" and "%d" slots are filled in order,
 * fragments that callers join with other text, and the file, element and attribute names of the
 * keybox scheme. The scheme names are not only shown to users. KeySetup builds paths and writes
 * attributes from them, so renaming one changes which XML is read and written.
 */
#pragma once
// Messages of the configuration map, each kept once. "%s" and "%d" are Format's. A line break
// inside a message is the system's (SLineBreak): "\n".
namespace vrd::map_texts {

// Forms of EOrvaneException.
inline constexpr char16_t kSErrorWithComponent[] = u"%s.%s: %s";
// One slot, for the message, after a fixed prefix.
inline constexpr char16_t kSErrorPlain[] = u"OV Error: %s";
// The method name lands inside double quotes, and the second slot takes the message itself.
inline constexpr char16_t kSErrorWithMethod[] = u"Method \"%s\" reports: %s";

// Failure texts of keyed files.
inline constexpr char16_t kSFileNameLine[] = u"\nFilename: ";
// Three slots: a verb, the key and the reason. With "load", the text starts "Unable to load keyed
// file for key", and the reason follows a line break.
inline constexpr char16_t kSUnableToKeyedFile[] = u"Unable to %s keyed file for key %s \nReason: %s";
inline constexpr char16_t kSUnableToFile[] = u"Unable to %s file: \nReason: %s";
inline constexpr char16_t kSVerbLoad[] = u"load";
inline constexpr char16_t kSVerbSave[] = u"save";
inline constexpr char16_t kSVerbLocate[] = u"locate";
inline constexpr char16_t kSVerbCreate[] = u"create";
inline constexpr char16_t kSVerbBeginUpdate[] = u"BeginUpdate";
inline constexpr char16_t kSVerbEndUpdateFor[] = u"EndUpdate for";
inline constexpr char16_t kSErrorIn[] = u"error in";
inline constexpr char16_t kSReloadedVerbEnd[] = u" OnKeyedFileReloaded)";
inline constexpr char16_t kSFileNotFound[] = u"File not found";
inline constexpr char16_t kSNameIsAFolder[] = u"The name is that of a folder, not a file";

// Keyed documents.
inline constexpr char16_t kSCannotBeUsedWithClass[] = u"\"%s\" cannot be used with class  TOrvaneXmlDocument. Use \"%s\" instead.";
// A text slot followed by a number slot, so the arguments must come in that order.
inline constexpr char16_t kSInvalidXPathSyntax[] = u"Invalid Syntax in XPath \"%s\" at position \"%d\"";
inline constexpr char16_t kSXPathOfNodeTooLong[] = u"XPathOfNode too long: \"%s\"";
// Three slots in order: the requested root, the correct root and the requested path.
inline constexpr char16_t kSInvalidRequestedRoot[] = u"Error finding node because requested root \"%s\" is invalid. Correct root is \"%s\". Requested XPath was \"%s\".";
// The first slot takes the start node and the second takes a usage name, such as one of the three
// in kSContextUsageNames below.
inline constexpr char16_t kSBlankXPathWithContext[] = u"XPath cannot be blank when using context. Error occurred with StartNode=\"%s\" XPath=\"[]\" ContextUsage=\"%s\".";
inline constexpr char16_t kSRelativeXPathRequired[] = u"Relative XPath required when StartNode is not nil. Do not start \"%s\" with \"/\".";
inline constexpr char16_t kSErrorReadingValue[] = u"Error reading value XPath node \"%s\": %s";
inline constexpr char16_t kSErrorReadingAttribute[] = u"Error reading value for attribute \"%s\" in XPath \"%s\": %s";
inline constexpr char16_t kSErrorConvertingValue[] = u"Error converting value \"%s\" to a variant type of \"%s\"";
inline constexpr char16_t kSXsdStartNodeInvalid[] = u"Start node is invalid: \"%s\" not found in XsdSummary";
inline constexpr char16_t kSXsdXPathInvalid[] = u"XPath is invalid: \"%s\" not found in XsdSummary";
// Takes the attribute name, then the value: name and "G" give [@name="G"]. The apostrophe form
// below can hold a value that itself contains a double quote.
inline constexpr char16_t kSXPathPredicate[] = u"[@%s=\"%s\"]";
inline constexpr char16_t kSXPathPredicateInApostrophes[] = u"[@%s='%s']";
inline constexpr char16_t kSXPathValueWithoutAttribute[] = u"The value \"%s\" follows no attribute in the parts of an XPath";
// The value comes first and the attribute name second, the reverse of the predicate forms above.
inline constexpr char16_t kSXPathValueHasQuote[] = u"The value \"%s\" of attribute \"%s\" cannot be used in an XPath: it contains a double quote and an apostrophe, \"@\" or \"]\"";
// This and the next text end in a colon, so any detail appended follows straight after it.
inline constexpr char16_t kSErrorSavingNodeAttribute[] = u"Error saving node attribute using method \"%s\":";
inline constexpr char16_t kSErrorSavingNodeValue[] = u"Error saving node value using method \"%s\":";
inline constexpr char16_t kSNoRootElement[] = u"The document has no root element";
inline constexpr char16_t kSEmptyStepInXPath[] = u"An element without a name cannot be created: XPath \"%s\" has an empty step";
inline constexpr char16_t kSAttributeNameEmpty[] = u"The attribute name is empty";

// Update transaction.
inline constexpr char16_t kSOpenBracket[] = u" (";
inline constexpr char16_t kSChangedByAnotherProcess[] = u"The file has been changed by another process";
// These texts name BeginUpdate, EndUpdate and CancelUpdate, the same steps that ChangeKeybox in
// KeySetup runs in that order.
inline constexpr char16_t kSBeginUpdateTwice[] = u"Invalid use of BeginUpdate - BeginUpdate has already been called.";
inline constexpr char16_t kSChangesBeforeBeginUpdate[] = u"Changes to document content are not allowed before calling BeginUpdate";
inline constexpr char16_t kSEndUpdateWithoutBegin[] = u"Invalid use of EndUpdate - BeginUpdate must be called first.";
inline constexpr char16_t kSCancelUpdateWithoutBegin[] = u"Invalid use of CancelUpdate - BeginUpdate must be called first.";
// One slot, for the name of the method that was refused.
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
// First half of a message whose second half is the next constant.
inline constexpr char16_t kSXsdDeleteEmptyNodesMissing1[] = u"attribute deleteEmptyNodes=\"true|false\" must be ";
inline constexpr char16_t kSXsdDeleteEmptyNodesMissing2[] = u" specified in the opening <XsdSummary...> tag";
inline constexpr char16_t kSXsdAlreadySet[] = u"XsdSummary already set";
inline constexpr char16_t kSXsdNodeNil[] = u"XsdSummaryRootNodeToCopy is nil";
inline constexpr char16_t kSXsdStringEmpty[] = u"XsdSummaryAsString is empty";
inline constexpr char16_t kSXsdStringNotXml[] = u"XsdSummaryAsString is not valid xml";
// One of these two ends in a line break and the other in a space, so the detail appended starts on
// a new line or on the same one.
inline constexpr char16_t kSSetXsdSummaryFailedLine[] = u"SetXsdSummary failed: \n";
inline constexpr char16_t kSSetXsdSummaryFailed[] = u"SetXsdSummary failed: ";
inline constexpr char16_t kSSchemaLocationAttr[] = u"xsi:noNamespaceSchemaLocation";
inline constexpr char16_t kSInvalidRootNode[] = u"Invalid root node found. Root node name is \"%s\" but should be \"%s\".";
inline constexpr char16_t kSInvalidSchemaLocation[] = u"Invalid value in root node attribute \"xsi:noNamespaceSchemaLocation\". Attribute value is \"%s\" but should be \"%s\".";
inline constexpr char16_t kSValidationFailed[] = u"Validation failed\n";
// Ends in an opening quote, so the node name and its closing quote must follow.
inline constexpr char16_t kSChildNodesNotAllowed[] = u"Child nodes not allowed for node: \"";
inline constexpr char16_t kSEmptyContextNotAllowed[] = u"Empty attribute context=\"\" is not allowed for node \"%s\"";
// Validation report lines are told apart by their leading spaces: one here, two for a faulty
// element, four for headings and encountered entries, and five or six for child entries.
inline constexpr char16_t kSErrorEncounteredUnder[] = u" Error encountered under: \"%s\"";
inline constexpr char16_t kSElementNameInvalid[] = u"  The element name \"%s\" is invalid.";
// These are pieces for the "should occur %s" slot of the texts below. With kSOccurFirst the text
// reads "should occur first", while kSOccurAfter opens a quote that an element name and a closing
// quote complete.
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
// The variable name fills the slot. The two texts after the next one add a %d limit after the
// name.
inline constexpr char16_t kSVarDelimitersUndefined[] = u"Error Saving Variable \"%s\": Var Delimiters in the <Variables> node must be defined before saving a Variable is allowed.";
inline constexpr char16_t kSCannotDeleteUsedVariable[] = u"Cannot delete variable \"%s\" on node \"%s\" as this variable is being used.";
inline constexpr char16_t kSVarNameEmpty[] = u"The variable name is empty";
inline constexpr char16_t kSVarUsedInOwnValue[] = u"Variable \"%s\" is left as written: it is used inside its own value";
inline constexpr char16_t kSVarExpansionTooLarge[] = u"Variable \"%s\" is left as written: the expansion grows past %d characters";
inline constexpr char16_t kSVarNestedTooDeep[] = u"Variable \"%s\" is left as written: variables nest deeper than %d levels";

// The template of new files.
inline constexpr char16_t kSTemplateDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// With the declaration above, these are pieces of a new file's head. The stylesheet href goes
// between the start and end pieces, and the root attributes name the XML Schema instance
// namespace, left open for the schema location and a closing quote.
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

// ---- The map component --------------------------------------------------------------------

// Files and elements of the scheme.
inline constexpr char16_t kSKeyboxFileName[] = u"OVKeybox.xml";
// Each root element name sits beside its file name: OVKeybox.xml with OVKeybox, OVContext.xml with
// OVContext, and OVGlobal.xml with OVGlobalSettings.
inline constexpr char16_t kSKeyboxRoot[] = u"OVKeybox";
inline constexpr char16_t kSContextFileName[] = u"OVContext.xml";
inline constexpr char16_t kSContextRoot[] = u"OVContext";
inline constexpr char16_t kSGlobalFileName[] = u"OVGlobal.xml";
inline constexpr char16_t kSGlobalRoot[] = u"OVGlobalSettings";
inline constexpr char16_t kSDefaultContextElement[] = u"DefaultContext";
// value is both the attribute of a Key2Value entry and that of a Var element in KeySetup, so keys
// and variables share it.
inline constexpr char16_t kSValueAttribute[] = u"value";
// KeySetup writes and tests entries by this attribute, so renaming it leaves entries already
// written unmatched.
inline constexpr char16_t kSContextAttribute[] = u"context";

// Keybox warnings and the setters' refusals.
inline constexpr char16_t kSErrorLoadingLocalKeybox[] = u"Error loading Orvane Local Keybox: Reason: %s";
// One slot, for the reason the keybox did not load.
inline constexpr char16_t kSErrorLoadingBranchKeybox[] = u"Error loading Orvane Branch Keybox: Reason: %s";
inline constexpr char16_t kSBranchNotSpecified[] = u"OrvaneBranch was not specified";
inline constexpr char16_t kSEnvVarNotFound[] = u"Orvanix environment variable not found";
// The slot takes a property name, such as one of the kSProp texts further down.
inline constexpr char16_t kSPropertyLockedByKeys[] = u"Property \"%s\" cannot be changed as Orvane Keys have already been added";
// Quotes enumerator names of the location setting verbatim, so they must match the enum.
inline constexpr char16_t kSLibraryPathOutsideLibrary[] = u"Invalid LocalKeyboxLocation - Setting to \"klLibraryPath\" is only valid inside a DLL or SO";
inline constexpr char16_t kSCustomPathRequired[] = u"A CustomPath must be specified when setting LocalKeyboxLocation to \"klCustom\"";

// Key resolution.
inline constexpr char16_t kSKey2File[] = u"Key2File";
// KeyElement and KeyValueAttribute pair these three elements with the three attributes below, in
// the same order.
inline constexpr char16_t kSKey2Folder[] = u"Key2Folder";
inline constexpr char16_t kSKey2Value[] = u"Key2Value";
inline constexpr char16_t kSFileNameAttribute[] = u"filename";
inline constexpr char16_t kSFolderAttribute[] = u"folder";
inline constexpr char16_t kSKeyGroupsElement[] = u"KeyGroups";
inline constexpr char16_t kSKeyGroupElement[] = u"KeyGroup";
inline constexpr char16_t kSKeysElement[] = u"Keys";
// name and username are the attributes that KeyPath tests and that TwinEntry compares exactly.
inline constexpr char16_t kSNameAttribute[] = u"name";
inline constexpr char16_t kSUserNameAttribute[] = u"username";
inline constexpr char16_t kSKeyGroupAndKeyRequired[] = u"KeyGroup and KeyName are required for method \"%s\"";
// Each of the two slots sits on its own line after "Details:".
inline constexpr char16_t kSNoKeyboxLoaded[] = u"Neither a Branch nor a Local Orvane Keybox file exists. \nDetails: \n%s \n%s";
inline constexpr char16_t kSAttributeEmpty[] = u"Attribute \"filename\" is empty";
inline constexpr char16_t kSAttributeMissing[] = u"Attribute \"filename\" is missing";
// Takes the node, then where it was searched: one of the three kSSearched texts below.
inline constexpr char16_t kSNodeNotFound[] = u"Node '%s' not found; searched %s";
inline constexpr char16_t kSSearchedBoth[] = u"LocalKeybox and BranchKeybox";
inline constexpr char16_t kSSearchedLocal[] = u"LocalKeybox";
inline constexpr char16_t kSSearchedBranch[] = u"BranchKeybox";
// Starts with a space and opens a parenthesis that is not closed here, so the text appended must
// close it.
inline constexpr char16_t kSNoDefaultGiven[] = u" (and DefaultKeyedFileName=\"\"";
inline constexpr char16_t kSErrorAccessingKey[] = u"Error accessing key \"";
// The path of the element found, and the variants asked for.
inline constexpr char16_t kSFoundKeyGroup[] = u"/KeyGroups/KeyGroup[@name=\"";
// Joined with a group name, an element and a key name, these pieces spell the found path:
// kSFoundKeyGroup + "G" + kSFoundKeys + "Key2File" + kSFoundKeyName + "K" + kSFoundKeyEnd gives
// /KeyGroups/KeyGroup[@name="G"]/Keys/Key2File[@name="K"] followed by a space.
inline constexpr char16_t kSFoundKeys[] = u"\"]/Keys/";
inline constexpr char16_t kSFoundKeyName[] = u"[@name=\"";
inline constexpr char16_t kSFoundKeyEnd[] = u"\"] ";
inline constexpr char16_t kSRequestedNotUsed[] = u"requested but not used";
inline constexpr char16_t kSUserNameIs[] = u"username=";
// The request's description.
inline constexpr char16_t kSDescKeyGroup[] = u"(KeyGroupName=\"";
// kSDescKeyGroup + "G" + this + "K" gives (KeyGroupName="G", KeyName="K, which leaves the quote
// and parenthesis open for the text that follows.
inline constexpr char16_t kSDescKeyName[] = u"\", KeyName=\"";
inline constexpr char16_t kSDescContext[] = u"(Context=\"";
inline constexpr char16_t kSDescContextUsage[] = u"\" Context Usage=";
inline constexpr char16_t kSDescUserName[] = u"(UserName=\"";
// Each usage name below closes the quote and parenthesis its description opened: kSDescContext +
// "dev" + kSDescContextUsage + kSDescUsageNames[1] gives (Context="dev" Context Usage="Optional").
// The three entries are indexed 0 to 2.
inline constexpr char16_t kSDescUserNameUsage[] = u"\" UserName Usage=";
inline constexpr const char16_t* kSDescUsageNames[] = {u"\"None\")", u"\"Optional\")", u"\"Required\")"};

// Key activation.
inline constexpr char16_t kSTempKeyDesc[] = u"TempKey[]";
// The text above is a whole description with empty brackets, while this one only opens the bracket
// for text to follow.
inline constexpr char16_t kSTempKeyDescStart[] = u"TempKey[";
inline constexpr char16_t kSKeyedFileNameRequired[] = u"KeyedFileName is required for method \"%s\"";
inline constexpr char16_t kSKeyAlreadyExists[] = u"Key already exists";
// An entry added beside its twin: the element, the key's name and its context and user name.
inline constexpr char16_t kSKeyEntryExists[] = u"%s \"%s\"%s already exists";
// KeySetup's AddKeyEx path appends this text and the next after the key name in kSKeyEntryExists,
// each only when its value is non-empty.
inline constexpr char16_t kSEntryContext[] = u" context=\"%s\"";
inline constexpr char16_t kSEntryUserName[] = u" username=\"%s\"";
inline constexpr char16_t kSErrorAddingKey[] = u"Error adding key: \n";
inline constexpr char16_t kSUnableToCreateFolders[] = u"unable to create folders in path - ";
// A number slot before a text slot: 7 and kSKeysIndexName give "Index value '7' for OrvaneKeys[I]
// is out of range".
inline constexpr char16_t kSIndexOutOfRange[] = u"Index value '%d' for %s is out of range";
inline constexpr char16_t kSKeysIndexName[] = u"OrvaneKeys[I]";
inline constexpr char16_t kSKeysSlotStart[] = u"OrvaneKeys[";
inline constexpr char16_t kSKeyDeactivated[] = u"Key is not accessable as it has has been deactivated: %s\"";

// Method and property names that the map's texts and its property list name.
inline constexpr char16_t kSMethodKeyedFileName[] = u"KeyedFileName";
inline constexpr char16_t kSMethodKeyedFolder[] = u"KeyedFolder";
inline constexpr char16_t kSMethodKeyedValue[] = u"KeyedValue";
inline constexpr char16_t kSMethodKeyedFileNameEx[] = u"KeyedFileNameEx";
inline constexpr char16_t kSMethodKeyedFolderEx[] = u"KeyedFolderEx";
inline constexpr char16_t kSMethodKeyedValueEx[] = u"KeyedValueEx";
inline constexpr char16_t kSMethodActivateKey[] = u"ActivateKey";
inline constexpr char16_t kSMethodActivateKeyEx[] = u"ActivateKeyEx";
inline constexpr char16_t kSMethodActivateTempKey[] = u"ActivateTempKey";
inline constexpr char16_t kSMethodActivateTempKeyEx[] = u"ActivateTempKeyEx";
inline constexpr char16_t kSMethodGetKeyedAttribute[] = u"GetKeyedAttribute";
inline constexpr char16_t kSMethodAddKeyInternal[] = u"AddKeyInternal";
inline constexpr char16_t kSMethodGetOrvaneKey[] = u"GetOrvaneKey";
inline constexpr char16_t kSMethodDeactivateKey[] = u"DeactivateKey";
inline constexpr char16_t kSMethodCreateKeyedFileFromString[] = u"CreateKeyedFileFromString";
inline constexpr char16_t kSMethodSetOrvaneBranch[] = u"SetOrvaneBranch";
inline constexpr char16_t kSMethodSetLocalKeyboxPrefix[] = u"SetLocalKeyboxPrefix";
inline constexpr char16_t kSMethodSetLocalKeyboxPrefixEnabled[] = u"SetLocalKeyboxPrefixEnabled";
inline constexpr char16_t kSMethodSetLocalKeyboxLocation[] = u"SetLocalKeyboxLocation";
inline constexpr char16_t kSPropOrvaneBranch[] = u"OrvaneBranch";
inline constexpr char16_t kSPropLocalKeyboxPrefix[] = u"LocalKeyboxPrefix";
inline constexpr char16_t kSPropLocalKeyboxPrefixEnabled[] = u"LocalKeyboxPrefixEnabled";
inline constexpr char16_t kSPropLocalKeyboxLocation[] = u"LocalKeyboxLocation";

// ---- The setup component ------------------------------------------------------------------

inline constexpr char16_t kSBranchKeyboxKind[] = u"BranchKeybox";
// LocationName returns this text or the one above as the opening word of every KeySetup error.
inline constexpr char16_t kSLocalKeyboxKind[] = u"LocalKeybox";
inline constexpr char16_t kSBranchContextKind[] = u"Branch-Context-File";
inline constexpr char16_t kSLocalContextKind[] = u"Local-Context-File";
inline constexpr char16_t kSGlobalSettingsKind[] = u"Global-Settings-File";
// Three slots: the file kind (one of the Kind texts above), the path and the reason.
inline constexpr char16_t kSUnableToCreateFile[] = u"Unable to create %s \"%s\": %s";
inline constexpr char16_t kSUnableToDeleteFile[] = u"Unable to delete %s \"%s\": %s";
inline constexpr char16_t kSUnableToCreateBranch[] = u"Unable to create OrvaneBranch \"%s\": %s";
inline constexpr char16_t kSUnableToDeleteBranch[] = u"Unable to delete OrvaneBranch \"%s\": %s";
inline constexpr char16_t kSRootInLocalKeyboxPath[] = u"OrvanixRootFolder is not allowed to be part of LocalKeyboxPath";
inline constexpr char16_t kSLocalKeyboxPathRequired[] = u"LocalKeyboxPath must be specified";
inline constexpr char16_t kSKeyGroupCountError[] = u"KeyGroupCount error: ";
inline constexpr char16_t kSBranchBlank[] = u"OrvaneBranch cannot be blank";
inline constexpr char16_t kSBranchPathTooShort[] = u"OrvaneBranch path too short";
inline constexpr char16_t kSBranchAlreadyExists[] = u"OrvaneBranch already exists";
inline constexpr char16_t kSBranchNotFound[] = u"OrvaneBranch not found";
inline constexpr char16_t kSBranchIsRoot[] = u"Unexpected Error: Branch is Orvanix Root Folder";
inline constexpr char16_t kSUnknownError[] = u"Unknown Error";
inline constexpr char16_t kSBranchOutsideRoot[] = u"OrvaneBranch must name folders below the Orvanix root folder (no \"..\", \".\" or empty names, no \"\\\")";
inline constexpr char16_t kSBranchNamesSchemeFile[] = u"\"%s\" is the name of a file of the scheme (OVKeybox.xml, OVContext.xml, OVGlobal.xml): a folder of that name would keep the file from being made";
inline constexpr char16_t kSBranchControlCharacter[] = u"OrvaneBranch must not hold control characters (such as a line break or NUL)";
inline constexpr char16_t kSPrefixNotAFileName[] = u"LocalKeyboxPrefix must be part of a file name (no \"/\", \"\\\", \"..\" or control characters)";
inline constexpr char16_t kSRootFolderMissing[] = u"Orvanix root folder \"%s\" does not exist";
// Takes the folder, then a number slot for the count found.
inline constexpr char16_t kSFolderMustBeEmpty[] = u"Folder \"%s\" must be empty but FileAndDirectoryCount = %d";
inline constexpr char16_t kSSystemErrorDeleting[] = u"system error when trying to delete \"%s\"";
inline constexpr char16_t kSFileAlreadyExists[] = u"File already exists";
inline constexpr char16_t kSBranchFoldersExist[] = u"Orvane Branch folders exist (folder count = %d)";
inline constexpr char16_t kSKeyGroupExists[] = u"at least 1 KeyGroup exists";
inline constexpr char16_t kSKeyboxNotLoadable[] = u"the keybox does not load, so its KeyGroups are unknown: %s";
inline constexpr char16_t kSEnvVarAlreadyExists[] = u"Cannot create Orvanex environment variable because it already exists";

// Templates of new files. The design site is this installation's choice; only the paths
// after it are fixed.
inline constexpr char16_t kSDesignSite[] = u"https://design.veredav.invalid";
// Each path begins with "/" and is meant to follow the design site directly.
inline constexpr char16_t kSStylesheetPath[] = u"/ovdesign/css/Orvanix.xsl";
inline constexpr char16_t kSContextSchemaPath[] = u"/ovdesign/xsd/OVContext200605.xsd";
inline constexpr char16_t kSGlobalSchemaPath[] = u"/ovdesign/xsd/OVGlobalSettings200605.xsd";
inline constexpr char16_t kSKeyboxSchemaPath[] = u"/ovdesign/xsd/OVKeybox200606.xsd";
// A context value goes between these two pieces: "Main" gives `    <DefaultContext value="Main"
// />`, indented four spaces.
inline constexpr char16_t kSDefaultContextLineStart[] = u"    <DefaultContext value=\"";
inline constexpr char16_t kSDefaultContextLineEnd[] = u"\" />";
// An empty KeyGroups element, the same name that KeyGroupPath starts every group path with.
inline constexpr char16_t kSKeyboxBody[] = u"    <KeyGroups />";

// Key groups, keys and variables.
inline constexpr char16_t kSErrorWord[] = u"error";
// Two slots: the group name and the group's node path as XPathOfNode renders it.
inline constexpr char16_t kSCannotDeleteKeyGroup[] = u"Cannot delete KeyGroup \"%s\" at node \"%s\" because keys exist.";
// Set by the check in SaveKeyboxVarDelimiters, which runs only for the branch keybox and only once
// both delimiters are non-empty.
inline constexpr char16_t kSVarDelimitersExist[] = u"Variable delimiters tag already exists and can only be changed by manual editing";
// RefuseBadNames picks one of these six texts by which name is empty or holds a control character,
// and it checks emptiness first.
inline constexpr char16_t kSKeyGroupNameEmpty[] = u"The KeyGroup name is empty";
inline constexpr char16_t kSKeyNameEmpty[] = u"The key name is empty";
inline constexpr char16_t kSKeyGroupNameControl[] = u"The KeyGroup name holds a control character";
inline constexpr char16_t kSKeyNameControl[] = u"The key name holds a control character";
inline constexpr char16_t kSVarNameControl[] = u"The variable name holds a control character";
// The first slot takes one of the kSText labels below, which is why each starts with a capital
// letter. The second takes the character as CodePointText renders it.
inline constexpr char16_t kSNotXmlCharacter[] = u"%s holds the character %s, which XML cannot hold";
inline constexpr char16_t kSTextKeyGroupName[] = u"The KeyGroup name";
inline constexpr char16_t kSTextKeyName[] = u"The key name";
inline constexpr char16_t kSTextContext[] = u"The context";
inline constexpr char16_t kSTextUserName[] = u"The user name";
inline constexpr char16_t kSTextKeyValue[] = u"The key value";
inline constexpr char16_t kSTextVarName[] = u"The variable name";
inline constexpr char16_t kSTextVarValue[] = u"The variable value";
inline constexpr char16_t kSTextBeginDelimiter[] = u"The begin delimiter";
inline constexpr char16_t kSTextEndDelimiter[] = u"The end delimiter";
// KeySetup passes these as the operation name, so each appears in the prefix of its method's
// errors.
inline constexpr char16_t kSMethodSaveKeyGroup[] = u"SaveKeyGroup";
inline constexpr char16_t kSMethodDeleteKeyGroup[] = u"DeleteKeyGroup";
inline constexpr char16_t kSMethodSaveKey[] = u"SaveKey";
inline constexpr char16_t kSMethodSaveKeyEx[] = u"SaveKeyEx";
inline constexpr char16_t kSMethodAddKeyEx[] = u"AddKeyEx";
inline constexpr char16_t kSMethodDeleteKey[] = u"DeleteKey";
inline constexpr char16_t kSMethodDeleteKeyEx[] = u"DeleteKeyEx";
inline constexpr char16_t kSMethodSaveKeyboxVarDelimiters[] = u"SaveKeyboxVarDelimiters";
inline constexpr char16_t kSMethodSaveKeyboxVar[] = u"SaveKeyboxVar";
inline constexpr char16_t kSMethodDeleteKeyboxVar[] = u"DeleteKeyboxVar";
inline constexpr char16_t kSMethodSaveKeyGroupVar[] = u"SaveKeyGroupVar";
inline constexpr char16_t kSMethodDeleteKeyGroupVar[] = u"DeleteKeyGroupVar";
// Keybox-level variables live under Variables/Var. The begin and end attributes of Variables hold
// the delimiters that the branch keybox's check reads.
inline constexpr char16_t kSVariablesElement[] = u"Variables";
inline constexpr char16_t kSVarElement[] = u"Var";
inline constexpr char16_t kSBeginAttribute[] = u"begin";
inline constexpr char16_t kSEndAttribute[] = u"end";

}  // namespace vrd::map_texts
