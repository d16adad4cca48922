// The bytes of one record seen through its table's layout: what key, filter
// and condition expressions read, whether the record is the work area's
// current one or one read for an index rebuild.
#pragma once

#include <string>
#include <unordered_map>

#include "tables/dbf_layout.h"
#include "tables/expression.h"
#include "tables/field_codec.h"

namespace tables {

class MemoFile;

class RecordImage : public RecordView {
 public:
  RecordImage(const DbfLayout& layout, MemoFile* memo, std::string fileName)
      : layout_(&layout), memo_(memo), fileName_(std::move(fileName)), bytes_(blankRecord(layout)) {
    for (size_t i = 0; i < layout.fields.size(); ++i)
      if (isFieldName(layout.fields[i].name)) positions_[layout.fields[i].name] = int(i);
  }

  int fieldIndex(const std::string& upperName) const override {
    auto it = positions_.find(upperName);
    return it == positions_.end() ? -1 : it->second;
  }
  rt::Value fieldValue(int index) const override {
    return decodeField(layout_->fields[size_t(index)], bytes_, memo_, fileName_);
  }
  bool deleted() const override { return bytes_[0] == '*'; }
  long recordNumber() const override { return recno_; }

  std::string& bytes() { return bytes_; }
  const std::string& bytes() const { return bytes_; }
  void setRecordNumber(long recno) { recno_ = recno; }
  const DbfLayout& layout() const { return *layout_; }

 private:
  const DbfLayout* layout_;
  MemoFile* memo_;
  std::string fileName_;
  std::string bytes_;
  long recno_ = 0;
  std::unordered_map<std::string, int> positions_;
};

}  // namespace tables
