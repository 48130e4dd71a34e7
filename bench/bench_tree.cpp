// The organisation tree over an organisation of 100,000 nodes (20 regions of 50 shops, each shop
// 20 recorders of 4 channels; about one name in a hundred holds "Till"), loaded into the logic
// library, on the offscreen platform.
//
// Search: what the tree control does for a search text (the search cleared, every top group
// closed with all below it, the proxy's literal search, the recorded nodes opened in its view),
// against the same tree as plain QStandardItems under a QSortFilterProxyModel with recursive
// filtering, the same fixed-string filter and a name sort, in a QTreeView that closes everything
// and opens the hits' ancestors (found beforehand, outside the timing). Within 2x.
//
// Build: the tree model building itself from the library, against appending the same items (name,
// tooltip, icon, check state and roles, children in one append per parent) to a QStandardItemModel
// from records already in memory, in alternating rounds. Within 3x. Each build starts from the
// same heap: what the round built is freed and the freed memory handed back to the system off the
// clock, since a build's cost follows what was freed just before it.
//
// The region tree over the same organisation (its regions mirror the groups, each shop's
// channels lie in its region): its model's build and its control's search, against the same
// plain baselines, within the same limits.
//
// Nothing is timed unless the library holds the whole organisation: its groups, devices and
// channels, counted through its own getters, must be the plain tree's nodes.
#include "BenchOrganization.h"
#include "BenchRatio.h"
#include "BenchRounds.h"
#include "ProcessCpu.h"

#include "UICommonModule/TreeView/GroupTreeCtrl.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/RegionTreeCtrl.h"
#include "UICommonModule/TreeView/RegionTreeModel.h"
#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "VogGUI/VogSearchEdit.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QApplication>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRegions = 20;
constexpr int kShopsPerRegion = 50;
constexpr int kDevicesPerShop = 20;
constexpr int kChannelsPerDevice = 4;
constexpr double kSearchLimit = 2.0;
constexpr double kBuildLimit = 3.0;
const char *const kSearched = "Till";

// One node as the plain baseline keeps it.
struct Node
{
    int kind = 0;
    std::int64_t id = 0;
    int deviceType = 0;
    int channelKind = 0;
    std::string name;
    std::vector<Node> children;
};

// Every hundredth device and channel holds the searched word.
std::string Name(const char *word, std::int64_t id)
{
    return (id % 100 == 0 ? std::string(kSearched) : std::string(word)) + " " + std::to_string(id);
}

std::string Attribute(const char *name, const std::string &value)
{
    std::string escaped;
    for (char c : value)
        escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
    return std::string(" ") + name + "=\"" + escaped + "\"";
}

// Writes the organisation file and the same tree as plain nodes.
std::string MakeFile(Node *root)
{
    std::string text = "<Organization>\n<Group id=\"1\" parent=\"-1\" name=\"Chain\"/>\n"
                       "<Region id=\"1\" parent=\"-1\" name=\"Chain\"/>\n";
    root->kind = KeltoModel::TREE_NODE_GROUP;
    root->id = 1;
    root->name = "Chain";
    std::int64_t next = 2;
    for (int r = 0; r < kRegions; ++r) {
        Node region { KeltoModel::TREE_NODE_GROUP, next++, 0, 0, "Region " + std::to_string(r), {} };
        for (const char *element : { "<Group", "<Region" })
            text += element + Attribute("id", std::to_string(region.id)) + Attribute("parent", "1")
                + Attribute("name", region.name) + "/>\n";
        for (int s = 0; s < kShopsPerRegion; ++s) {
            Node shop { KeltoModel::TREE_NODE_GROUP, next++, 0, 0, "Shop " + std::to_string(r * 100 + s), {} };
            for (const char *element : { "<Group", "<Region" })
                text += element + Attribute("id", std::to_string(shop.id))
                    + Attribute("parent", std::to_string(region.id)) + Attribute("name", shop.name) + "/>\n";
            for (int d = 0; d < kDevicesPerShop; ++d) {
                Node device { KeltoModel::TREE_NODE_DEVICE, next++, 2, 0, std::string(), {} };
                device.name = Name("Recorder", device.id);
                text += "<Device" + Attribute("id", std::to_string(device.id))
                    + Attribute("group", std::to_string(shop.id)) + Attribute("name", device.name)
                    + " address=\"10.0.0.1\" port=\"37777\" type=\"2\"/>\n";
                for (int c = 0; c < kChannelsPerDevice; ++c) {
                    Node channel { KeltoModel::TREE_NODE_CHANNEL, next++, 2, 1, std::string(), {} };
                    channel.name = Name("Aisle", channel.id);
                    text += "<Channel" + Attribute("id", std::to_string(channel.id))
                        + Attribute("device", std::to_string(device.id)) + Attribute("region", std::to_string(shop.id))
                        + Attribute("name", channel.name) + Attribute("number", std::to_string(c)) + " kind=\"1\"/>\n";
                    device.children.push_back(std::move(channel));
                }
                shop.children.push_back(std::move(device));
            }
            region.children.push_back(std::move(shop));
        }
        root->children.push_back(std::move(region));
    }
    return text + "</Organization>\n";
}

struct Loaded
{
    Node root;
    std::size_t nodes = 0; // in the plain tree
    std::size_t libraryNodes = 0; // as the library holds them
    KeltoLogic::IOrganizationLogic *organization = nullptr;
};

std::size_t Count(const Node &node)
{
    std::size_t count = 1;
    for (const Node &child : node.children)
        count += Count(child);
    return count;
}

// The organisation tree's nodes below a group (-1: the top groups) as the library holds them:
// the groups, their devices and the devices' channels, read through its getters.
std::size_t LibraryNodes(KeltoLogic::IOrganizationLogic *organization, std::int64_t group = -1)
{
    KeltoLogic::GroupInfo_t info;
    if (organization->GetGroup(group, info) != 0)
        return 0;
    std::size_t count = group == -1 ? 0 : 1;
    for (std::int64_t device : info.setDeviceIds) {
        std::vector<std::int64_t> channels;
        organization->GetDeviceChannelIds(device, channels);
        count += 1 + channels.size();
    }
    for (std::int64_t child : info.setChildGroupIds)
        count += LibraryNodes(organization, child);
    return count;
}

Loaded &TheOrganization()
{
    static Loaded *loaded = [] {
        auto *made = new Loaded;
        made->organization = bench::LoadOrganization(MakeFile(&made->root));
        made->nodes = Count(made->root);
        made->libraryNodes = LibraryNodes(made->organization);
        return made;
    }();
    return *loaded;
}

// ---- building ----

QStandardItem *PlainItem(const Node &node, const QIcon &icon)
{
    auto *item = new QStandardItem;
    const QString name = QString::fromStdString(node.name);
    item->setText(name);
    item->setToolTip(name);
    item->setIcon(icon);
    item->setCheckState(Qt::Unchecked);
    item->setData(QVariant::fromValue<qint64>(node.id), KeltoModel::TREE_ROLE_ID);
    item->setData(node.kind, KeltoModel::TREE_ROLE_KIND);
    if (node.deviceType)
        item->setData(node.deviceType, KeltoModel::TREE_ROLE_DEVICE_TYPE);
    if (node.channelKind)
        item->setData(node.channelKind, KeltoModel::TREE_ROLE_CHANNEL_KIND);
    return item;
}

void AppendChildren(QStandardItem *parent, const Node &node, const QIcon &icon)
{
    if (node.children.empty())
        return;
    QList<QStandardItem *> items;
    items.reserve(int(node.children.size()));
    for (const Node &child : node.children)
        items << PlainItem(child, icon);
    parent->appendRows(items);
    for (int i = 0; i < int(node.children.size()); ++i)
        AppendChildren(items[i], node.children[std::size_t(i)], icon);
}

void BuildPlain(QStandardItemModel &model, const Node &root, const QIcon &icon)
{
    QStandardItem *item = PlainItem(root, icon);
    model.appendRow(item);
    AppendChildren(item, root, icon);
}

// One round: the model under test builds itself from the library and the plain model is filled,
// back to back (the order swapping from round to round), each on the thread's processor clock;
// each model is freed off the clock and the heap trimmed, so that neither build inherits the
// other's free chunks. Template argument: the tree's model.
template <class Model> void ModelBuildRounds(benchmark::State &state)
{
    Loaded &loaded = TheOrganization();
    KeltoModel::InitTreeIcons();
    const QIcon icon = KeltoModel::GetTreeIcon(KeltoModel::TREE_ICON_GROUP, 0, 0);
    std::unique_ptr<Model> model;
    std::unique_ptr<QStandardItemModel> plain;
    bench::AlternatingRounds(
        state, bench::ThreadCpuSeconds,
        [&] {
            model = std::make_unique<Model>(loaded.organization, 1);
            return model->rowCount() == 1;
        },
        [&] {
            plain = std::make_unique<QStandardItemModel>();
            BuildPlain(*plain, loaded.root, icon);
            return plain->rowCount() == 1;
        },
        [&] {
            model.reset();
            plain.reset();
            malloc_trim(0);
        });
    state.counters["nodes"] = double(loaded.libraryNodes);
}

void BM_TreeBuildRounds(benchmark::State &state) { ModelBuildRounds<KeltoModel::GroupTreeModel>(state); }

void BM_RegionBuildRounds(benchmark::State &state) { ModelBuildRounds<KeltoModel::RegionTreeModel>(state); }

// ---- searching ----

template <class Model, class Control> void ControlSearch(benchmark::State &state)
{
    Loaded &loaded = TheOrganization();
    Model model(loaded.organization, 1);
    Control control;
    control.SetLogic(loaded.organization);
    control.SetModel(&model);
    control.resize(400, 800);
    control.show();
    QApplication::processEvents();
    auto *search = control.template findChild<VogGUI::VogSearchEdit *>("wgtSearch");
    search->setText(QString::fromLatin1(kSearched));
    std::size_t opened = 0;
    for (auto _ : state) {
        emit search->returnPressed();
        QApplication::processEvents();
        QList<QStandardItem *> shown;
        state.PauseTiming();
        control.GetAllItems(shown);
        opened = std::size_t(shown.size());
        state.ResumeTiming();
    }
    state.counters["shown"] = double(opened);
}

void BM_ControlSearch(benchmark::State &state)
{
    ControlSearch<KeltoModel::GroupTreeModel, KeltoComponent::GroupTreeCtrl>(state);
}

void BM_RegionControlSearch(benchmark::State &state)
{
    ControlSearch<KeltoModel::RegionTreeModel, KeltoComponent::RegionTreeCtrl>(state);
}

void FindHits(const QStandardItemModel &model, const QModelIndex &parent, std::vector<QPersistentModelIndex> &hits)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString().contains(QLatin1String(kSearched)))
            hits.emplace_back(index);
        FindHits(model, index, hits);
    }
}

void BM_PlainSearch(benchmark::State &state)
{
    Loaded &loaded = TheOrganization();
    QStandardItemModel model;
    BuildPlain(model, loaded.root, QIcon());
    QSortFilterProxyModel proxy;
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setSourceModel(&model);
    proxy.sort(0, Qt::AscendingOrder);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setHeaderHidden(true);
    view.setModel(&proxy);
    view.resize(400, 800);
    view.show();
    QApplication::processEvents();
    std::vector<QPersistentModelIndex> hits;
    FindHits(model, QModelIndex(), hits);
    for (auto _ : state) {
        proxy.setFilterFixedString(QString());
        view.collapseAll();
        proxy.setFilterFixedString(QString::fromLatin1(kSearched));
        for (const QPersistentModelIndex &hit : hits) {
            for (QModelIndex above = hit.parent(); above.isValid(); above = above.parent())
                view.expand(proxy.mapFromSource(above));
        }
        QApplication::processEvents();
    }
    state.counters["hits"] = double(hits.size());
}

} // namespace

// Rounds of about half a second.
BENCHMARK(BM_TreeBuildRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_RegionBuildRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ControlSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RegionControlSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const Loaded &loaded = TheOrganization();
    std::printf("Organisation loaded into the library: %zu of %zu nodes\n", loaded.libraryNodes, loaded.nodes);
    if (loaded.libraryNodes != loaded.nodes || loaded.nodes < 100000) {
        std::fprintf(stderr, "The library did not load the whole organisation: nothing is timed.\n");
        return 1;
    }
    if (!bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the two sides of a round may meet different cores.\n");
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRatio(reporter, "Organisation tree search, 100,000 nodes / plain recursive proxy (CPU time)",
        "BM_ControlSearch", "BM_PlainSearch", kSearchLimit);
    bench::PrintRoundsRatio(reporter,
        "Organisation tree build, 100,000 nodes / plain item model (CPU time, alternating rounds)",
        "BM_TreeBuildRounds", kBuildLimit);
    bench::PrintRatio(reporter, "Region tree search, same organisation / plain recursive proxy (CPU time)",
        "BM_RegionControlSearch", "BM_PlainSearch", kSearchLimit);
    bench::PrintRoundsRatio(reporter,
        "Region tree build, same organisation / plain item model (CPU time, alternating rounds)",
        "BM_RegionBuildRounds", kBuildLimit);
    return 0;
}
