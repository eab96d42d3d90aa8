// The rows of the colour view: lines walked into cells, wrapped or cut, art drawn on the
// terminal screen.
#include "viewer/message_layout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "packets/qwke.h"
#include "viewer/ansi_screen.h"

namespace wm {

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

class Builder {
 public:
  Builder(const MessagePaint& paint, const LayoutRequest& request)
      : paint_(paint), request_(request), codes_(paint.codes), plain_(!paint.codes.Any()) {
    out_.keptFrom = request.keepFrom;
    // The bytes that may begin a code; every other is a character.
    opens_['@'] = codes_.at;
    opens_['\x1b'] = codes_.ansi;
    opens_['\x01'] = codes_.ctrlA;
    opens_['\x03'] = codes_.heart;
    opens_['|'] = codes_.pipe;
  }

  MessageLayout Run() {
    const std::span<const std::string> lines = paint_.lines;
    if (plain_) {
      initials_ = QuoteInitials(paint_.to);
      tagStart_ = TagStart(lines, initials_);
    }
    const std::vector<LineRun> art =
        paint_.terminal && codes_.ansi ? ArtRuns(lines, paint_.utf8) : std::vector<LineRun>{};
    auto run = art.begin();
    for (std::size_t k = 0; k < lines.size() && !Done();) {
      if (run != art.end() && run->begin == k) {
        Art(*run);
        k = run->end;
        ++run;
      } else {
        Line(k);
        ++k;
      }
    }
    return std::move(out_);
  }

 private:
  bool Keeps(int row) const {
    return row >= request_.keepFrom && row - request_.keepFrom < request_.keepCount;
  }
  bool Done() const {
    return request_.stopWhenKept && out_.Kept() >= request_.keepCount &&
           request_.placeLine == static_cast<std::size_t>(-1);
  }

  void Row(std::span<const ScreenCell> cells) {
    if (Keeps(out_.rows)) {
      out_.cells.insert(out_.cells.end(), cells.begin(), cells.end());
      out_.ends.push_back(out_.cells.size());
    }
    ++out_.rows;
  }

  void Art(LineRun run) {
    AnsiScreen screen(codes_, paint_.utf8, pen_);
    for (std::size_t k = run.begin; k < run.end; ++k) {
      screen.Write(paint_.lines[k]);
      screen.EndLine();
    }
    for (int r = 0; r < screen.Rows(); ++r) Row(screen.Row(r));
    pen_ = screen.pen();
  }

  // The plain view's colour of line k: the tag colour from the tagline on, else the quote
  // colour for a quote, else the message colour.
  std::uint8_t PlainColor(std::size_t k, std::string_view line) const {
    const MessageColors& colors = paint_.colors;
    const int color = tagStart_ >= 0 && static_cast<int>(k) >= tagStart_ ? colors.tag
                      : QuotedLine(line, initials_)                      ? colors.quote
                                                                         : colors.message;
    return static_cast<std::uint8_t>(color & 15);
  }

  // The cells of a line of text, at most `limit`, each with the byte it begins at when asked.
  void Walk(std::size_t k, std::string_view line, std::size_t limit) {
    cells_.clear();
    offsets_.clear();
    const bool utf8 = paint_.utf8;
    const bool places = k == request_.placeLine;
    std::uint8_t color = 0, background = 0;
    if (plain_) {
      color = PlainColor(k, CellPrefix(line, kMaxLineRead, utf8));
    } else {
      color = static_cast<std::uint8_t>(pen_.Color());
      background = static_cast<std::uint8_t>(pen_.Background());
    }
    ColorCodes codes = codes_;
    codes.ctrlA = codes.ctrlA && !IsKludgeLine(line);  // a kludge's 0x01 is no colour
    for (std::size_t p = 0; p < line.size();) {
      const auto byte = static_cast<unsigned char>(line[p]);
      if (plain_ && cells_.size() >= limit) return;  // nothing after carries on
      if (!opens_[byte] && (!utf8 || byte < 0x80)) {
        // A run of characters of a byte each: most of every line.
        std::size_t q = p + 1;
        for (; q < line.size(); ++q) {
          const auto b = static_cast<unsigned char>(line[q]);
          if (opens_[b] || (utf8 && b >= 0x80)) break;
        }
        const std::size_t had = cells_.size();
        const std::size_t take = had < limit ? std::min(q - p, limit - had) : 0;
        cells_.resize(had + take);
        for (std::size_t i = 0; i < take; ++i) {
          ScreenCell& cell = cells_[had + i];
          cell.bytes[0] = line[p + i];
          cell.size = 1;
          cell.color = color;
          cell.background = background;
          if (places) offsets_.push_back(p + i);
        }
        p = q;
        continue;
      }
      if (!opens_[byte]) {
        // A character: most of every line.
        std::size_t size = 1;
        if (cells_.size() < limit) {
          ScreenCell& cell = cells_.emplace_back();
          if (utf8 && byte >= 0x80) {
            size = ReadCell(line, p, true, cell);
          } else {
            cell.bytes[0] = line[p];
            cell.size = 1;
          }
          cell.color = color;
          cell.background = background;
          if (places) offsets_.push_back(p);
        } else if (utf8 && byte >= 0x80) {
          size = std::max<std::size_t>(1, Utf8Length(line, p));
        }
        p += size;
        continue;
      }
      const CodeAt code = ReadCode(line, p, codes, utf8, pen_);
      if (code.kind == CodeAt::Cut) break;  // nothing of it is drawn
      if (code.kind == CodeAt::Character) {
        if (cells_.size() < limit) {
          ScreenCell& cell = cells_.emplace_back();
          ReadCell(line, p, utf8, cell);
          cell.color = color;
          cell.background = background;
          if (places) offsets_.push_back(p);
        }
      } else if (code.kind == CodeAt::Sequence && !code.intermediates) {
        if (code.final == 'm') {
          pen_.SetGraphics(code.params, paint_.terminal);
        } else if (code.final == 'C' && paint_.terminal) {
          // Forward: cells the cursor passes over and leaves as they were.
          const SequenceParams params = ReadParams(code.params);
          const int n = params.isPrivate ? 0 : std::min(params.Or(0, 1), AnsiScreen::kColumns);
          for (int i = 0; i < n && cells_.size() < limit; ++i) {
            cells_.emplace_back();
            if (places) offsets_.push_back(p);
          }
        }
      }
      color = static_cast<std::uint8_t>(pen_.Color());
      background = static_cast<std::uint8_t>(pen_.Background());
      p += code.size;
    }
  }

  // The codes of a line, for their colours alone.
  void ReadCodes(std::string_view line) {
    ColorCodes codes = codes_;
    codes.ctrlA = codes.ctrlA && !IsKludgeLine(line);
    for (std::size_t p = 0; p < line.size();) {
      if (!opens_[static_cast<unsigned char>(line[p])]) {
        ++p;
        continue;
      }
      const CodeAt code = ReadCode(line, p, codes, paint_.utf8, pen_);
      if (code.kind == CodeAt::Cut) return;
      if (code.kind == CodeAt::Sequence && !code.intermediates && code.final == 'm')
        pen_.SetGraphics(code.params, paint_.terminal);
      p += code.size;
    }
  }

  void Line(std::size_t k) {
    const bool wrap = paint_.wrap;
    // Cut lines are read as far as ever; wrapped ones whole.
    const std::string_view line = wrap ? std::string_view(paint_.lines[k])
                                       : CellPrefix(paint_.lines[k], kMaxLineRead, paint_.utf8);
    const bool places = k == request_.placeLine;
    const auto columns = static_cast<std::size_t>(std::max(request_.columns, 1));
    if (!wrap && !places && !Keeps(out_.rows)) {
      // A cut line not shown takes one row, and is read for the colours it hands on.
      if (!plain_) ReadCodes(line);
      Row({});
      return;
    }
    Walk(k, line, wrap || places ? kNoLimit : columns);
    if (!wrap) {
      if (places) Place(0, cells_.size());
      Row(std::span<const ScreenCell>(cells_).first(std::min(cells_.size(), columns)));
      return;
    }
    BreakRows(cells_, columns, [&](std::size_t begin, std::size_t end) {
      if (places) Place(begin, end);
      Row(std::span<const ScreenCell>(cells_).subspan(begin, end - begin));
    });
  }

  // The place of the byte asked for, given each row of its line in turn, cells [begin, end):
  // the row that holds the first cell at or after the byte (the next row's start for a blank
  // at a break), or the line's last row.
  void Place(std::size_t begin, std::size_t end) {
    if (placed_) return;
    const auto before = static_cast<std::size_t>(
        std::lower_bound(offsets_.begin(), offsets_.end(), request_.placeAt) - offsets_.begin());
    out_.place = {out_.rows, static_cast<int>(std::max(before, begin) - begin)};
    placed_ = before < end;
  }

  const MessagePaint& paint_;
  const LayoutRequest& request_;
  ColorCodes codes_;
  bool plain_;
  std::array<bool, 256> opens_{};
  std::string initials_;
  int tagStart_ = -1;
  Pen pen_;
  std::vector<ScreenCell> cells_;
  std::vector<std::size_t> offsets_;
  MessageLayout out_;
  bool placed_ = false;
};

}  // namespace

std::span<const ScreenCell> MessageLayout::Row(int k) const {
  const std::size_t begin = k == 0 ? 0 : ends[static_cast<std::size_t>(k) - 1];
  return std::span<const ScreenCell>(cells).subspan(begin,
                                                    ends[static_cast<std::size_t>(k)] - begin);
}

MessageLayout LayOutMessage(const MessagePaint& paint, const LayoutRequest& request) {
  return Builder(paint, request).Run();
}

}  // namespace wm
