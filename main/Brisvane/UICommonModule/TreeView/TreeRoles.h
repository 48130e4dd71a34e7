#pragma once

// What the organisation and region trees keep on their items, beside the name (display and
// tooltip), the icon (decoration) and the check state.
namespace KeltoModel {

enum TreeItemRole
{
    TREE_ROLE_ID = 1057, // node id, 64-bit
    TREE_ROLE_KIND = 1058, // node kind (TreeNodeKind for the group tree)
    TREE_ROLE_DEVICE_TYPE = 1059, // devices and their channels
    TREE_ROLE_CHANNEL_KIND = 1060, // channels
    TREE_ROLE_SUB_INDEX = 1061, // a sub-controller's index, on nodes of kind 5
};

// Node kinds of the group tree.
enum TreeNodeKind
{
    TREE_NODE_GROUP = 1,
    TREE_NODE_DEVICE = 2,
    TREE_NODE_CHANNEL = 3,
    TREE_NODE_EMAP = 4,
    TREE_NODE_SUB_CONTROLLER = 5, // added by a device expander, never by the model itself
};

// The root group (and the root region) of an organisation.
constexpr long long kTreeRootId = 1;

} // namespace KeltoModel
