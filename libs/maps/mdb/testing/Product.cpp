/*
 * Describes small synthetic map products and writes them to disk as an installed product folder.
 * The two product builders only fill a Product_t, shaping each tile with Quarter and then
 * adjusting the base map; nothing reaches the disk until WriteProduct runs. That function writes
 * the information file, family files and base map, then makes one pass over the detail tiles in
 * which the description and the map index grow together, so both keep the tile order. These two
 * files are written after that pass, because every leaf needs the sizes of the subfiles that
 * WriteTile returned.
 */
#include "mdb/testing/Product.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace mapfixture {

namespace {

// Chained little-endian writer for one description record. The body grows without a header, since
// its length is known only at the end; As then returns a framed copy and leaves the body as it
// was.
struct Record_t {
    std::string body;

    Record_t& U8(std::uint32_t v)
    {
        body.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Record_t& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
    Record_t& U32(std::uint32_t v) { return U16(v).U16(v >> 16); }
    Record_t& Text(const std::string& text)
    {
        body += text;
        body.push_back('\0');
        return *this;
    }
    // Puts the type byte and a 16-bit length in front of the body. The length leaves out these
    // three bytes, so a body of 10 bytes gives a record of 13.
    std::string As(char type) const
    {
        if (body.size() > 0xFFFF)
            throw std::invalid_argument("map fixture: a description record too long");
        Record_t record;
        record.U8(static_cast<unsigned char>(type)).U16(static_cast<std::uint32_t>(body.size()));
        return record.body + body;
    }
};

constexpr const char* DrawStylesName = "Fixture.typ";

// Yields no element at all, rather than an empty one, for version 1 or when there is nothing to
// list. WriteProduct tests the same conditions before it writes these files, and the two must stay
// in step for the listing to match the folder.
std::string FamilyFiles(const Product_t& product)
{
    if (product.infoVersion != 2)
        return {};
    std::string files;
    if (!product.drawStyles.empty())
        files += std::string{"<File id=\"TYP\">"} + DrawStylesName + "</File>";
    for (const Product_t::FamilyFile_t& file : product.familyFiles)
        files += "<File id=\"" + file.kind + "\">" + file.name + "</File>";
    return files.empty() ? std::string{} : "<Files>" + files + "</Files>";
}

// The two versions differ in more than the namespace: version 2 puts the directory first and wraps
// the description's name in a file list, while version 1 has a plain TDB element before the
// directory.
std::string InfoFile(const Product_t& product)
{
    const std::string version = product.infoVersion == 2 ? "v2" : "v1";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MapProduct "
                      "xmlns=\"http://velmor.example/xmlschemas/MapProduct/" +
                      version + "\"><Name>" + product.familyName + "</Name><DataFormat>NT</DataFormat><ID>" +
                      std::to_string(product.familyId) + "</ID>" + FamilyFiles(product) + "<SubProduct><Name>" +
                      product.productName + "</Name><ID>" + std::to_string(product.productNumber) + "</ID><BaseMap>" +
                      product.baseMap.name + "</BaseMap>";
    if (product.infoVersion == 2)
        xml += "<Directory>" + product.directory + "</Directory><Files><File id=\"TDB\">" + product.descriptionName +
               "</File></Files>";
    else
        xml += "<TDB>" + product.descriptionName + "</TDB><Directory>" + product.directory + "</Directory>";
    return xml + "</SubProduct></MapProduct>\n";
}

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    // The folder must exist before the stream opens, as an ofstream creates files but no
    // directories. A failed open also leaves the stream in a failed state, so the one test after
    // the write covers both.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::invalid_argument("map fixture: cannot write " + path.string());
}

// Takes the north-east corner of a tile with sides of 0.2 degrees. The point lies at its centre
// and the road runs diagonally across that centre, from 0.15 to 0.05 degrees inside the corner.
Tile_t Quarter(const std::string& name, std::uint32_t id, double north, double east, std::uint32_t type)
{
    Tile_t tile;
    tile.name = name;
    tile.mapId = id;
    tile.north = north;
    tile.south = north - 0.2;
    tile.east = east;
    tile.west = east - 0.2;
    tile.levels = {{24, 2, 2}, {18, 1, 1}};
    Feature_t point;
    point.type = type;
    point.label = "POINT " + name;
    point.points = {{north - 0.1, east - 0.1}};
    tile.features.push_back(point);
    Feature_t road;
    road.kind = Kind_t::Line;
    road.type = 0x06;
    road.label = "ROAD " + name;
    road.points = {{north - 0.15, east - 0.15}, {north - 0.05, east - 0.05}};
    tile.features.push_back(road);
    return tile;
}

} // namespace

Product_t AdjoiningProduct()
{
    Product_t product;
    product.baseMap = Quarter("10000000", 10000000, 0.3, 0.3, 0x0B);
    // Quarter made a tile of 0.2 degrees; moving two edges stretches it to 0.6 by 0.6 degrees
    // around (0, 0), past the detail tiles on all sides.
    product.baseMap.south = -0.3;
    product.baseMap.west = -0.3;
    product.baseMap.levels = {{18, 1, 1}};
    // Keeps the point, which Quarter adds first, and drops the road.
    product.baseMap.features.resize(1);
    product.baseMap.features[0].points = {{0.0, 0.0}};
    // The corners given are north-east ones, so the order is north-west, north-east, south-west,
    // south-east. Each tile's point has a type of its own, which tells the tiles apart.
    product.tiles = {Quarter("10000001", 10000001, 0.2, 0.0, 0x2A), Quarter("10000002", 10000002, 0.2, 0.2, 0x2B),
                     Quarter("10000003", 10000003, 0.0, 0.0, 0x2C), Quarter("10000004", 10000004, 0.0, 0.2, 0x2D)};
    return product;
}

Product_t GridProduct(int columns, int rows)
{
    if (columns < 1 || rows < 1)
        throw std::invalid_argument("map fixture: a grid needs a tile");
    constexpr double Size = 0.2;
    Product_t product;
    product.productName = "Fixture Grid";
    product.baseMap = Quarter("19999999", 19999999, rows * Size, columns * Size, 0x0B);
    product.baseMap.south = 0;
    product.baseMap.west = 0;
    product.baseMap.levels = {{18, 1, 1}};
    product.baseMap.features.resize(1);
    product.baseMap.features[0].points = {{Size / 2, Size / 2}};
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Counts row by row from the south-west: with 3 columns, row 1 and column 2 give
            // 20000005. The corner passed on is one step further north and east, because Quarter
            // measures back from it.
            const auto number = static_cast<std::uint32_t>(20000000 + row * columns + column);
            product.tiles.push_back(
                Quarter(std::to_string(number), number, (row + 1) * Size, (column + 1) * Size, 0x2A));
        }
    return product;
}

WrittenProduct_t WriteProduct(const Product_t& product, const std::filesystem::path& parent)
{
    WrittenProduct_t written;
    written.folder = parent / product.folderName;
    written.directory = written.folder / product.directory;
    Write(written.folder / (product.infoVersion == 2 ? "info_v2.xml" : "info.xml"), InfoFile(product));
    if (!product.drawStyles.empty() && product.infoVersion == 2)
        Write(written.folder / DrawStylesName, product.drawStyles);
    if (product.infoVersion == 2) {
        for (const Product_t::FamilyFile_t& file : product.familyFiles)
            Write(written.folder / file.name, file.bytes);
    }

    written.baseMap = WriteTile(product.baseMap);
    WriteFiles(written.baseMap.files, written.directory / product.baseMap.name);

    // A negative coordinate becomes its 32-bit two's complement pattern, which U32 then writes
    // unchanged.
    const auto semicircles = [](double degrees) { return static_cast<std::uint32_t>(ToSemicircles(degrees)); };
    Record_t header;
    header.U32(product.ProductId()).U16(400).Text(product.productName);
    header.U16(product.productVersion).Text(product.familyName);
    header.U8(0).U8(32).U8(1).U8(1).U8(1).U8(0).U32(0); // options
    header.U8(0);                                       // option byte 2
    header.U8(product.levelFlag).U8(product.modeSwitch).U8(0);
    header.U32(0).U32(0).U32(0).U32(0); // no stated bounds
    header.U32(product.baseMap.codePage);
    // Without a code the header ends at the code page. With one, 24 zero bytes come first to keep
    // it at its place.
    if (product.productCode != 0) {
        header.U32(0).U8(0).U8(0).U8(0).U32(0).U32(0).U8(0).U32(0).U32(0); // detail, reserved fields
        header.U16(product.productCode);
    }
    written.description = header.As('P');

    std::string index;
    for (const auto& tile : product.tiles) {
        auto tileWritten = WriteTile(tile);
        WriteFiles(tileWritten.files, written.directory / tile.name);
        Record_t leaf;
        leaf.U32(tile.mapId).U32(0);
        leaf.U32(semicircles(tile.north)).U32(semicircles(tile.east)).U32(semicircles(tile.south));
        leaf.U32(semicircles(tile.west)).Text(tile.name);
        std::vector<const Product_t::StatedFile_t*> stated;
        for (const auto& file : product.statedFiles)
            if (file.tile == tile.name)
                stated.push_back(&file);
        // The count takes in the stated files, for which no bytes exist. Sizes and names follow in
        // two separate runs over the same lists in the same order, so the nth size belongs to the
        // nth name.
        leaf.U16(0).U16(static_cast<std::uint32_t>(tileWritten.files.size() + stated.size()));
        for (const auto& [name, bytes] : tileWritten.files)
            leaf.U32(static_cast<std::uint32_t>(bytes.size()));
        for (const auto* file : stated)
            leaf.U32(file->size);
        leaf.U8(0).U16(0).U32(0);
        for (const auto& [name, bytes] : tileWritten.files)
            leaf.Text(name);
        for (const auto* file : stated)
            leaf.Text(file->name);
        leaf.U16(0);
        written.description += leaf.As('L');
        Record_t entry;
        entry.U32(tile.mapId).U32(product.ProductId()).U32(tile.mapId);
        index += entry.body;
        // Moved only now, since the leaf above still reads the sizes and names of these files.
        written.tiles.push_back(std::move(tileWritten));
    }
    Write(written.directory / product.descriptionName, written.description);
    Write(written.folder / MapIndexName, index);
    return written;
}

} // namespace mapfixture
