// Rules for the tools that partition, format, discard or destroy disks, volumes and pools.

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AIAssistant/RiskAnalysis.h"
#include "AIAssistant/TextHelpers.h"

#include <algorithm>
#include <map>
#include <set>

namespace ravlen::risk {
namespace {

using NameSet = std::set<std::string, std::less<>>;

// The options with which a partition editor only prints what is there.
struct ListingOptions {
    // Single option letters, not a word: "lx" stands for -l and -x.
    std::string_view letters;
    NameSet longNames;
};

// One listing option anywhere among the arguments is enough, as in fdisk -l /dev/sda. A tool
// without an entry, such as wipefs or sgdisk, is never taken as listing, so all its uses are
// reported.
bool onlyLists(const std::string& name, const Words& args) {
    static const std::map<std::string, ListingOptions, std::less<>> listing = {
        {"fdisk", {"lx", {"--list", "--list-details"}}},
        {"sfdisk", {"ldJsVF", {"--list", "--dump", "--json", "--show-size", "--verify", "--list-free"}}},
        {"gdisk", {"l", {}}},
        {"parted", {"l", {"--list"}}},
    };
    const auto options = listing.find(name);
    if (options == listing.end()) {
        return false;
    }
    return std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
        return options->second.longNames.contains(arg) || isShortOptionWith(arg, options->second.letters);
    });
}

bool rewritesPartitions(const std::string& name) {
    static const NameSet names = {"fdisk", "gdisk",  "sgdisk", "parted", "wipefs", "gpt",
                                  "newfs", "format", "sfdisk", "cfdisk", "cgdisk", "fixparts"};
    return names.contains(name);
}

bool createsFilesystem(const std::string& name) {
    static const NameSet names = {"mke2fs",    "mkswap",  "mkdosfs",   "mkntfs",
                                  "mkexfatfs", "mkudffs", "mkreiserfs"};
    // rfind with position 0 tests the start of the name alone, so mkfs.ext4 matches.
    return name.rfind("mkfs", 0) == 0 || name.rfind("newfs_", 0) == 0 || names.contains(name);
}

// Lower case lets luksFormat match the lower-case names compared later. An option's separate value
// is not recognised as such and stays in the list.
Words lowercasedPositionals(const Words& args) {
    Words words;
    for (const auto& arg : args) {
        if (!isOption(arg)) {
            words.push_back(text::lowercased(arg));
        }
    }
    return words;
}

// Tools that erase a whole device, an encrypted container, a logical volume, an array member or a
// pool, each with the arguments that make it do so.
bool destroysVolume(const std::string& name, const Words& args) {
    const Words positionals = lowercasedPositionals(args);
    // Without positionals this is empty and matches no subcommand.
    const std::string first = positionals.empty() ? std::string() : positionals.front();
    static const NameSet lvmRemovals = {"lvremove", "vgremove", "pvremove"};
    if (name == "blkdiscard" || lvmRemovals.contains(name)) {
        return true;
    }
    if (name == "lvm") {
        // lvm takes the removal command as its first word, as in lvm lvremove.
        return lvmRemovals.contains(first);
    }
    if (name == "cryptsetup") {
        static const NameSet erasing = {"luksformat", "lukserase", "erase"};
        // Looks at every positional, since an option's value may come first: --type luks2
        // luksFormat leaves luks2 ahead of the action.
        return std::any_of(positionals.begin(), positionals.end(),
                           [](const std::string& word) { return erasing.contains(word); });
    }
    if (name == "mdadm") {
        // Compared with the raw arguments, because positionals omit options and lower-casing would
        // confuse -C with -c, a different mdadm option.
        static const NameSet removing = {"--zero-superblock", "--create", "-C", "--remove", "-r"};
        return std::any_of(args.begin(), args.end(),
                           [](const std::string& arg) { return removing.contains(arg); });
    }
    if (name == "zpool") {
        return first == "destroy" || first == "labelclear";
    }
    if (name == "zfs") {
        return first == "destroy";
    }
    return false;
}

} // namespace

// The result says whether the tool belongs to these rules, not whether it is risky: zfs list
// returns true and adds nothing, while an unknown name returns false. Findings go into the
// collector.
bool analyzeStorage(const std::string& name, const Words& args, Collector& into) {
    if (rewritesPartitions(name)) {
        if (!onlyLists(name, args)) {
            into.add(RiskReason::rawDiskWrite, RiskLevel::destructive,
                     name + " rewrites partition tables or filesystems.");
        }
        return true;
    }
    // The arguments are not examined here; the tool's name alone decides.
    if (createsFilesystem(name)) {
        into.add(RiskReason::rawDiskWrite, RiskLevel::destructive,
                 name + " creates a new filesystem, erasing the target device.");
        return true;
    }
    static const NameSet volumeTools = {"blkdiscard", "lvremove", "vgremove", "pvremove", "lvm",
                                        "cryptsetup", "mdadm",    "zpool",    "zfs"};
    if (!volumeTools.contains(name)) {
        return false;
    }
    if (destroysVolume(name, args)) {
        // Rebuilds the command line for the message, so the reader sees which subcommand and
        // target caused the finding.
        Words line{name};
        line.insert(line.end(), args.begin(), args.end());
        into.add(RiskReason::rawDiskWrite, RiskLevel::destructive,
                 text::joined(line, " ") + " erases a disk, volume or pool and the data on it.");
    }
    return true;
}

void analyzeDiskTargets(const std::string& name, const Words& args, Collector& into) {
    // cp writes into its last argument; shred overwrites every file it is given.
    Words targets;
    if (name == "cp") {
        // With fewer than two arguments cp has no destination, so nothing is checked.
        if (args.size() >= 2) {
            targets.push_back(args.back());
        }
    } else {
        std::copy_if(args.begin(), args.end(), std::back_inserter(targets),
                     [](const std::string& arg) { return !isOption(arg); });
    }
    // Adds one finding per disk device, so shred with two disks reports both.
    for (const auto& target : targets) {
        if (CommandRiskAnalyzer::isDiskDevice(target)) {
            into.add(RiskReason::rawDiskWrite, RiskLevel::destructive,
                     name + " writes directly to the disk device " + target + ".");
        }
    }
}

} // namespace ravlen::risk
