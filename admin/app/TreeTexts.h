#pragma once
// Texts of the branch and local-keybox trees, their actions and the detail tree, each kept
// once. "%s" is Format's.
namespace vrd::app_texts {

// Panel names.
inline constexpr char16_t kSPanelOVConfiguration[] = u"OV Configuration";
inline constexpr char16_t kSPanelOVLocalKeybox[] = u"OV Local Keybox";

// Root captions of the two trees.
inline constexpr char16_t kSCentralRootCaption[] = u"Orvanyx";
// The central tree's line for a root folder that is not there; the setup refuses with the same
// words.
inline constexpr char16_t kSRootFolderMissingLine[] = u"Orvanix root folder \"%s\" does not exist";
inline constexpr char16_t kSSelectLocalFolderCaption[] = u"(Select a local folder)";

// File names the trees recognise.
inline constexpr char16_t kSGlobalFileName[] = u"OVGlobal.xml";
inline constexpr char16_t kSContextFileName[] = u"OVContext.xml";
inline constexpr char16_t kSKeyboxFileName[] = u"OVKeybox.xml";
inline constexpr char16_t kSXmlExtension[] = u".xml";

// Items of the built-in trees.
inline constexpr char16_t kSSeparator[] = u"-";
inline constexpr char16_t kSCreateOrvaneBranch[] = u"Create Orvane Branch";
inline constexpr char16_t kSCreateOVGlobal[] = u"Create OVGlobal.xml";
inline constexpr char16_t kSCreateSubBranch[] = u"Create SubBranch";
inline constexpr char16_t kSCreateOVKeybox[] = u"Create OVKeybox.xml";
inline constexpr char16_t kSCreateOVContext[] = u"Create OVContext.xml";
inline constexpr char16_t kSDeleteBranch[] = u"Delete Branch";
inline constexpr char16_t kSDeleteSubBranch[] = u"Delete SubBranch";
inline constexpr char16_t kSEditGlobalSettings[] = u"Edit Global Settings";
inline constexpr char16_t kSEditOVGlobal[] = u"Edit OVGlobal.xml";
inline constexpr char16_t kSViewOVGlobal[] = u"View OVGlobal.xml";
inline constexpr char16_t kSDeleteOVGlobal[] = u"Delete OVGlobal.xml";
inline constexpr char16_t kSEditDefaultContext[] = u"Edit DefaultContext";
inline constexpr char16_t kSEditOVContext[] = u"Edit OVContext.xml";
inline constexpr char16_t kSViewOVContext[] = u"View OVContext.xml";
inline constexpr char16_t kSDeleteOVContext[] = u"Delete OVContext.xml";
inline constexpr char16_t kSEditOVKeybox[] = u"Edit OVKeybox.xml";
inline constexpr char16_t kSViewOVKeybox[] = u"View OVKeybox.xml";
inline constexpr char16_t kSDeleteOVKeybox[] = u"Delete OVKeybox.xml";
inline constexpr char16_t kSSelectFolder[] = u"Select Folder";
inline constexpr char16_t kSCreateLocalKeybox[] = u"Create Local Keybox";

// Questions and messages of the branch, file and keybox actions. A parameter line is the
// name followed by "=".
inline constexpr char16_t kSMainCaptionCreate[] = u"Create";
inline constexpr char16_t kSMainCaptionAdd[] = u"Add";
inline constexpr char16_t kSMainCaptionEdit[] = u"Edit";
inline constexpr char16_t kSParamOrvaneBranch[] = u"OrvaneBranch=";
inline constexpr char16_t kSTitleCreateOrvaneBranch[] = u"Create New OrvaneBranch";
inline constexpr char16_t kSParamSubBranch[] = u"SubBranch=";
inline constexpr char16_t kSTitleCreateSubBranch[] = u"Create New Orvane SubBranch";
inline constexpr char16_t kSParamDefaultContext[] = u"DefaultContext=";
inline constexpr char16_t kSParamFilenamePrefix[] = u"Filename Prefix=";
inline constexpr char16_t kSTitleCreateLocalKeybox[] = u"Create Local Keybox File";
inline constexpr char16_t kSConfirmDeleteBranch[] = u"Delete Orvane Branch \"%s\"";
inline constexpr char16_t kSConfirmDeleteSubBranch[] = u"Delete Orvane SubBranch \"%s\"";
inline constexpr char16_t kSConfirmDeleteGlobal[] = u"Delete OVGlobal File";
// A local folder's global-settings file that could not be deleted: the file and the reason,
// worded as the setup component words its own refusals.
inline constexpr char16_t kSUnableToDeleteLocalGlobal[] = u"Unable to delete Global-Settings-File \"%s\": %s";
inline constexpr char16_t kSConfirmDeleteContext[] = u"Delete Context File";
inline constexpr char16_t kSConfirmDeleteKeybox[] = u"Delete Keybox File \"%s\"";
inline constexpr char16_t kSRootFolderRefused[] = u"You have selected a root folder \"%s\" - please try again.";
// A create in a folder that was removed outside the tool: what was to be made, the folder.
inline constexpr char16_t kSFolderGone[] =
    u"Unable to create \"%s\" in \"%s\": the folder no longer exists (it was removed or renamed outside VERedav). The tree has been read again.";

// Detail tree: titles and lines.
inline constexpr char16_t kSTitleGlobalSettingsFile[] = u"Global Settings File";
inline constexpr char16_t kSTitleContextFileFor[] = u"Context File for ";
inline constexpr char16_t kSTitleKeyboxFor[] = u"Keybox for ";
inline constexpr char16_t kSOwnerBranch[] = u"Branch=\"%s\"";
inline constexpr char16_t kSOwnerLocalFolder[] = u"Local Folder";
inline constexpr char16_t kSErrorLine[] = u"Error: ";
inline constexpr char16_t kSGlobalOnlyInRoot[] = u"OVGlobal.xml is only valid when in the Orvanix Root folder";
inline constexpr char16_t kSKeyboxTooLarge[] =
    u"This keybox has %s lines, more than the %s that the memory of this machine can show. "
    u"Edit or view the file instead.";
inline constexpr char16_t kSLineGlobalSettings[] = u"GlobalSettings";
inline constexpr char16_t kSLineDefaultContext[] = u"DefaultContext = \"%s\"";
inline constexpr char16_t kSNotSpecified[] = u"not specified";
inline constexpr char16_t kSValueOpen[] = u" = \"";
inline constexpr char16_t kSQuote[] = u"\"";
inline constexpr char16_t kSAttributeValue[] = u"=\"%s\"";
inline constexpr char16_t kSSuffixOpen[] = u" (";
inline constexpr char16_t kSSuffixContext[] = u"context=\"";
inline constexpr char16_t kSSuffixUserName[] = u" username=\"";
inline constexpr char16_t kSSuffixClose[] = u")";
inline constexpr char16_t kSDefaultBeginDelimiter[] = u"{";
inline constexpr char16_t kSDefaultEndDelimiter[] = u"}";

// Required root elements of the files shown.
inline constexpr char16_t kSRootOVGlobalSettings[] = u"OVGlobalSettings";
inline constexpr char16_t kSRootOVContext[] = u"OVContext";
inline constexpr char16_t kSRootOVKeybox[] = u"OVKeybox";

// Element and attribute names of the files shown.
inline constexpr char16_t kSElemDefaultContext[] = u"DefaultContext";
inline constexpr char16_t kSElemVariables[] = u"Variables";
inline constexpr char16_t kSElemVar[] = u"Var";
inline constexpr char16_t kSElemKeyGroups[] = u"KeyGroups";
inline constexpr char16_t kSElemKeyGroup[] = u"KeyGroup";
inline constexpr char16_t kSElemKeys[] = u"Keys";
inline constexpr char16_t kSAttrValue[] = u"value";
inline constexpr char16_t kSAttrName[] = u"name";
inline constexpr char16_t kSAttrBegin[] = u"begin";
inline constexpr char16_t kSAttrEnd[] = u"end";
// The variable delimiters offered for a Variables element that has none: a pair that ordinary
// values (paths, JSON, regular expressions) do not hold together.
inline constexpr char16_t kSOfferedVarBegin[] = u"$(";
inline constexpr char16_t kSOfferedVarEnd[] = u")";
inline constexpr char16_t kSAttrContext[] = u"context";
inline constexpr char16_t kSAttrUserName[] = u"username";
inline constexpr char16_t kSAttrFileName[] = u"filename";
inline constexpr char16_t kSAttrFolder[] = u"folder";

// Items of the detail tree.
inline constexpr char16_t kSAddVariablesNode[] = u"Add Variables Node";
inline constexpr char16_t kSAddKeyGroupsNode[] = u"Add KeyGroups Node";
inline constexpr char16_t kSAddVarNode[] = u"Add Var Node";
inline constexpr char16_t kSProperties[] = u"Properties";
inline constexpr char16_t kSDelete[] = u"Delete";
inline constexpr char16_t kSAddKeyGroup[] = u"Add KeyGroup";
inline constexpr char16_t kSAddKey2File[] = u"Add Key2File";
inline constexpr char16_t kSAddKey2Folder[] = u"Add Key2Folder";
inline constexpr char16_t kSAddKey2Value[] = u"Add Key2Value";
inline constexpr char16_t kSDeleteKeyGroup[] = u"Delete KeyGroup";
inline constexpr char16_t kSEditKeyedFile[] = u"Edit Keyed File";
inline constexpr char16_t kSViewKeyedFile[] = u"View Keyed File";

// Questions and messages of the detail tree's actions.
inline constexpr char16_t kSUnableToEditGlobal[] = u"Unable to edit OVGlobal.xml: ";
inline constexpr char16_t kSUnableToEditContext[] = u"Unable to edit OVContext.xml: ";
inline constexpr char16_t kSUnableToAddNodeChanged[] = u"Unable to add Node - File changed by another process";
inline constexpr char16_t kSConfirmDeleteVariables[] = u"Delete <Variables> node ?";
inline constexpr char16_t kSChildNodesExist[] = u"Unable to delete node because child nodes exist";
inline constexpr char16_t kSUnableToDeleteNodeChanged[] = u"Unable to delete Node - File changed by another process";
inline constexpr char16_t kSParamKeyGroup[] = u"KeyGroup=";
inline constexpr char16_t kSTitleAddKeyGroup[] = u"Add a new KeyGroup";
inline constexpr char16_t kSConfirmDeleteKeyGroup[] = u"Delete KeyGroup \"%s\"";
inline constexpr char16_t kSTitleAddNew[] = u"Add a new %s";
inline constexpr char16_t kSConfirmDeleteKey[] = u"Delete %s \"%s\"";
inline constexpr char16_t kSTitleProperties[] = u"%s Properties";
inline constexpr char16_t kSFileChangedByAnother[] = u"File changed by another process.";
inline constexpr char16_t kSUnableToEditProperties[] = u"Unable to edit properties: ";
inline constexpr char16_t kSUnableToAddVar[] = u"Unable to add Var: ";
inline constexpr char16_t kSUnableToDeleteKeyGroupGone[] = u"Unable to delete KeyGroup \"%s\" - it is no longer in the keybox";
inline constexpr char16_t kSUnableToAddKeyGroupGone[] = u"Unable to add Key - KeyGroup \"%s\" is no longer in the keybox";

}  // namespace vrd::app_texts
