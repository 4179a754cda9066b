-- A pandoc filter for the README that ships with the Windows program as
-- README.txt (packaging/readme-txt.sh), to be read in Notepad:
--
-- - pictures are left out, since the download holds none;
-- - a link keeps its text, and a web address it leads to is written after
--   it in angle brackets; links within the page or to the source's other
--   files keep their text alone;
-- - names the player looks for on the screen (**bold**: buttons, menu
--   entries, keys) and text to type (`code`) stand in double quotes, as
--   plain text has no bold and no code font;
-- - headings are underlined: = for the title, - for a section, ~ below;
-- - a table becomes a list of its rows, each cell after its heading;
-- - the comment <!-- signed --> becomes a line that says whether this
--   download is signed: the metadata value "signed" is "yes" or "no";
--   other HTML comments are left out.

local function is_blank(inline)
  return inline.t == "Space" or inline.t == "SoftBreak" or inline.t == "LineBreak"
end

function Image(_)
  return {}
end

-- A name and a text to type each stay in one piece, so that a line break
-- never falls inside the quotes.
function Code(code)
  return pandoc.Str('"' .. code.text .. '"')
end

function Strong(strong)
  return pandoc.Str('"' .. pandoc.utils.stringify(strong.content) .. '"')
end

function RawInline(raw)
  if raw.format == "html" then
    return {}
  end
  return nil
end

function Link(link)
  local target = link.target
  if target:match("^https?://") and pandoc.utils.stringify(link.content) ~= target then
    local out = link.content
    out:insert(pandoc.Space())
    out:insert(pandoc.Str("<" .. target .. ">"))
    return out
  end
  return link.content
end

-- A paragraph that held only pictures is left out whole.
function Para(para)
  for _, inline in ipairs(para.content) do
    if not is_blank(inline) then
      return nil
    end
  end
  return {}
end

local rules = {"=", "-", "~"}

function Header(header)
  local text = pandoc.utils.stringify(header.content)
  local rule = rules[header.level]
  if not rule then
    return pandoc.Para({pandoc.Str(text)})
  end
  return pandoc.RawBlock("plain", text .. "\n" .. string.rep(rule, utf8.len(text)))
end

-- A table is too wide for a plain text line: each row becomes its first
-- cell, and under it the other cells, each after its column's heading.
local function cell_inlines(cell)
  local out = pandoc.List()
  for _, block in ipairs(cell.contents) do
    if block.content then
      if #out > 0 then
        out:insert(pandoc.Space())
      end
      out:extend(block.content)
    end
  end
  return out
end

function Table(tbl)
  local headings = {}
  if #tbl.head.rows > 0 then
    for i, cell in ipairs(tbl.head.rows[1].cells) do
      headings[i] = cell_inlines(cell)
    end
  end
  local items = pandoc.List()
  for _, body in ipairs(tbl.bodies) do
    for _, row in ipairs(body.body) do
      local definitions = pandoc.List()
      for i = 2, #row.cells do
        local line = pandoc.List()
        if headings[i] and #headings[i] > 0 then
          line:extend(headings[i])
          line:insert(pandoc.Str(":"))
          line:insert(pandoc.Space())
        end
        line:extend(cell_inlines(row.cells[i]))
        definitions:insert({pandoc.Plain(line)})
      end
      items:insert({cell_inlines(row.cells[1]), definitions})
    end
  end
  return pandoc.DefinitionList(items)
end

local signed = "no"

function Meta(meta)
  if meta.signed then
    signed = pandoc.utils.stringify(meta.signed)
  end
end

function RawBlock(raw)
  if raw.format == "html" and raw.text:match("^%s*<!%-%-%s*signed%s*%-%->%s*$") then
    if signed == "yes" then
      return pandoc.Para(pandoc.Str("This download is signed."))
    end
    return pandoc.Para(pandoc.Str("This download is not signed."))
  end
  if raw.format == "html" then
    return {}
  end
  return nil
end

return {
  {Meta = Meta},
  {Image = Image, Link = Link, Code = Code, Strong = Strong, RawInline = RawInline},
  {Para = Para, Header = Header, RawBlock = RawBlock, Table = Table},
}
