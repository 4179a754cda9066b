-- A pandoc filter for the tests of the README: it keeps one kind of piece
-- of a page and drops the rest, for `pandoc --to plain --wrap=none` to
-- print (blank lines between the pieces):
--
--   -M keep=quotes   the text of every block quote, as the README quotes
--                    the editor's boxes: one line of the box a line (a hard
--                    line break or a new paragraph starts one)
--   -M keep=names    every **bold** text and every `code` text, one a line,
--                    after "bold" or "code" and a tab: the names on the
--                    screen and the text to type
--   -M keep=steps    one line for each section of the page (## and
--                    below): its heading's text, a tab, and how many
--                    numbered steps the section itself holds

local keep = nil

local function meta(m)
  if m.keep then
    keep = pandoc.utils.stringify(m.keep)
  end
end

local function quotes(doc)
  local blocks = pandoc.List()
  doc:walk({
    BlockQuote = function(quote)
      blocks:extend(quote.content)
    end,
  })
  return pandoc.Pandoc(blocks)
end

local function names(doc)
  local blocks = pandoc.List()
  doc:walk({
    Strong = function(strong)
      blocks:insert(pandoc.Plain({pandoc.Str("bold\t" .. pandoc.utils.stringify(strong.content))}))
    end,
    Code = function(code)
      blocks:insert(pandoc.Plain({pandoc.Str("code\t" .. code.text)}))
    end,
  })
  return pandoc.Pandoc(blocks)
end

-- Each heading of level 2 or more, and the items of the numbered lists
-- that follow it up to the next heading (the page's own lists: a list
-- within a list item belongs to that step).
local function steps(doc)
  local blocks = pandoc.List()
  local heading = nil
  local count = 0
  local function flush()
    if heading then
      blocks:insert(pandoc.Plain({pandoc.Str(heading .. "\t" .. count)}))
    end
  end
  for _, block in ipairs(doc.blocks) do
    if block.t == "Header" and block.level >= 2 then
      flush()
      heading = pandoc.utils.stringify(block.content)
      count = 0
    elseif block.t == "OrderedList" then
      count = count + #block.content
    end
  end
  flush()
  return pandoc.Pandoc(blocks)
end

local function choose(doc)
  if keep == "quotes" then
    return quotes(doc)
  elseif keep == "names" then
    return names(doc)
  elseif keep == "steps" then
    return steps(doc)
  end
  error("markdown_pieces.lua: give -M keep=quotes, names or steps")
end

return {
  {Meta = meta},
  {Pandoc = choose},
}
