// The data store's result sets in tests: opening a table of a scratch
// database, reading rows as texts and building table metadata by hand.
#pragma once

#include "DataStore/DataEngine/MDBaseTable.h"
#include "DataStore/DataEngine/MDTable.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "md_server_support.h"
#include "md_test_support.h"
#include "Support/tests/recording_listener.h"

#include <memory>
#include <string>
#include <vector>

namespace MDTest {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// "NULL" for a NULL value; numbers, bits and timestamps as text; text and
// binary bytes as they are.
std::string CellText(Tolva::Support::SqlData& in_data);

// Every column of the result set is needed; each row as texts. With
// in_direct the cells come through the table's direct readers.
Rows ReadAllRows(Tolva::DocODBC::MDBaseTable& io_table, bool in_direct = false);
// The next row of io_table (every column), false at the end.
bool ReadRow(Tolva::DocODBC::MDBaseTable& io_table, Row& out_row, bool in_direct = false);
// What a direct reader gave (in_present false: NULL) into a holder of the
// column's type, as RetrieveData of the whole value would have left it.
void DirectCellIntoHolder(const Tolva::DSI::DirectCell& in_cell, bool in_present, Tolva::Support::SqlData& io_data);
void NeedAllColumns(Tolva::DocODBC::MDBaseTable& io_table);

// A column of hand-made table metadata.
Tolva::DocODBC::MDColumnMetadata MakeColumn(const std::string& in_name, const std::string& in_sourceName,
                                            Tolva::tolva_int16 in_dsiiType, Tolva::tolva_uint32 in_keyType = 0,
                                            Tolva::tolva_uint32 in_length = 255);
Tolva::DocODBC::MDTableMetadata MakeTable(const std::string& in_catalog, const std::string& in_collection,
                                          const std::vector<Tolva::DocODBC::MDColumnMetadata>& in_columns);

// A table result set over a scratch database, with its columns made as the
// data engine makes them.
std::unique_ptr<Tolva::DocODBC::MDTable> OpenTable(StoreClient& in_store,
                                                   const Tolva::DocODBC::MDTableMetadata& in_table,
                                                   SupportTest::RecordingWarningListener& in_listener);

// Documents {"_id": i, "n": i, "s": "s<i>"} for i in [0, in_count).
void InsertNumbered(ScratchDatabase& io_database, const std::string& in_collection, int in_count);

} // namespace MDTest
