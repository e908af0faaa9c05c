#include "zdx_userdata/AdmImage.h"

#include "adm/FileReader.h"
#include "adm/FileWriter.h"
#include "dsk/Directory.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/Sizing.h"
#include "glo/Assert.h"
#include "zdx/Names.h"
#include "zdx_userdata/ItemKinds.h"
#include "zgb/Database.h"

#include <string>

namespace zdx {

namespace {

constexpr std::wstring_view PartitionName = L"USERDATA";

/// Whether a partition holds maps: the map-set file, or for the writer also a map's subfiles.
bool HoldsMaps(dsk::Partition_t& partition, bool subfilesToo)
{
    for (dsk::File_t& file : partition.GetRootDirectory()) {
        const std::wstring& name = file.GetName();
        if (name == names::MapSetFile)
            return true;
        if (subfilesToo && (name.find(L".GMP") != std::wstring::npos || name.find(L".TRE") != std::wstring::npos))
            return true;
    }
    return false;
}

dsk::Partition_t& CreateUserDataPartition(dsk::Disk_t& disk, bool written)
{
    // The few sectors left behind a map partition, or an image of one sector, hold no partition that a directory
    // fits in: that is a lack of room, found before the disk is changed.
    const dsk::PartitionSize_t size = dsk::PartitionSize_t::FromSectors(disk.GetFreeSectors());
    if (dsk::DefaultRootBlocks(size.blockCount, size.blockShift) == 0)
        throw dsk::DiskFull_t{};
    return disk.CreatePartition(std::wstring{PartitionName}, size, written);
}

dsk::Partition_t& ChooseWritePartition(dsk::Disk_t& disk)
{
    switch (disk.GetPartitionCount()) {
    case 0:
        return CreateUserDataPartition(disk, true);
    case 1: {
        dsk::Partition_t& first = disk.GetPartition(0);
        if (!HoldsMaps(first, true))
            return first;
        if (disk.GetFreeSectors() == 0)
            disk.ShrinkLastPartition();
        return CreateUserDataPartition(disk, !disk.IsPreprogrammed());
    }
    case 2:
        return disk.GetPartition(1);
    default:
        glo::Assert(false);
        throw dsk::DiskFull_t{};
    }
}

template <class Write>
void WriteRecordFile(const dsk::Directory_t& root, const wchar_t* name, thr::Progress_t& progress, Write write)
{
    dsk::File_t file{name, root, dsk::File_t::Mode_t::Write};
    write(file, progress);
    file.Close();
}

void WriteUserDataPartition(thr::Progress_t& progress, AdmImagePhaseChangeIntf_t& phases, const zgb::Database_t& store,
                            const ItemKinds_t& kinds, dsk::Disk_t& disk)
{
    dsk::Partition_t& partition = ChooseWritePartition(disk);
    partition.FormatDefault();
    const dsk::Directory_t root = partition.GetRootDirectory();
    adm::FileWriter_t writer{store};
    if (kinds.contains(Waypoints)) {
        phases.StartWaypoints();
        WriteRecordFile(root, names::UserDataWaypoints, progress,
                        [&](fil::FileIntf_t& file, thr::Progress_t& p) { writer.WriteWaypoints(file, p); });
        if (!store.HasNoProximityWaypoints()) {
            phases.StartProximityWaypoints();
            WriteRecordFile(root, names::UserDataProximity, progress, [&](fil::FileIntf_t& file, thr::Progress_t& p) {
                writer.WriteProximityWaypoints(file, p);
            });
        }
    }
    if (kinds.contains(Routes)) {
        phases.StartRoutes();
        WriteRecordFile(root, names::UserDataRoutes, progress,
                        [&](fil::FileIntf_t& file, thr::Progress_t& p) { writer.WriteRoutes(file, p); });
    }
    if (kinds.contains(Tracks)) {
        phases.StartTracks();
        WriteRecordFile(root, names::UserDataTracks, progress,
                        [&](fil::FileIntf_t& file, thr::Progress_t& p) { writer.WriteTracks(file, p); });
    }
    // The disk keeps its changed directories and blocks until it is flushed, and the flush of its destructor keeps
    // quiet about failures: an image that could not be written must not pass for a written one.
    disk.Flush();
}

} // namespace

void WriteAdmImage(thr::Progress_t& progress, AdmImagePhaseChangeIntf_t& phases, const zgb::Database_t& store,
                   const ItemKinds_t& kinds, dsk::Disk_t& disk)
{
    try {
        WriteUserDataPartition(progress, phases, store, kinds, disk);
    } catch (const dsk::RootDirFull_t&) {
        // A partition so small that its root directory cannot take the entries of the files lacks room like one
        // that cannot take their bytes.
        throw dsk::DiskFull_t{};
    }
}

void ReadAdmImage(thr::Progress_t& progress, AdmImagePhaseChangeIntf_t& phases, dsk::Disk_t& disk,
                  const ItemKinds_t& kinds, zgb::Database_t& store)
{
    dsk::Partition_t* partition = nullptr;
    if (disk.GetPartitionCount() == 1) {
        partition = &disk.GetPartition(0);
        if (HoldsMaps(*partition, false))
            return;
    } else if (disk.GetPartitionCount() == 2) {
        partition = &disk.GetPartition(1);
    } else {
        return;
    }
    const dsk::Directory_t root = partition->GetRootDirectory();
    adm::FileReader_t reader{store};
    const auto read = [&](const wchar_t* name, void (AdmImagePhaseChangeIntf_t::*start)()) {
        if (!root.ContainsFile(name))
            return;
        (phases.*start)();
        dsk::File_t file{name, root, dsk::File_t::Mode_t::Read};
        reader.Read(file, progress);
    };
    if (kinds.contains(Waypoints)) {
        read(names::UserDataProximity, &AdmImagePhaseChangeIntf_t::StartProximityWaypoints);
        read(names::UserDataWaypoints, &AdmImagePhaseChangeIntf_t::StartWaypoints);
    }
    if (kinds.contains(Routes))
        read(names::UserDataRoutes, &AdmImagePhaseChangeIntf_t::StartRoutes);
    if (kinds.contains(Tracks))
        read(names::UserDataTracks, &AdmImagePhaseChangeIntf_t::StartTracks);
}

} // namespace zdx
