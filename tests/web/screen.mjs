// Reads the PC's text screen through the emulator's own command interface: a screenshot of the
// 80 x 25 text page is cut into cells, and each cell becomes its glyph (the foreground pixels of
// its first eight columns) and its colours. Glyphs become CP437 characters through a font read
// from the same emulator, off a screen whose characters are known (Font.learn).

export const COLUMNS = 80;
export const ROWS = 25;

// Runs in the page: the cells of the emulator's screenshot. Each cell gives its glyph as a hex
// string (one bit per pixel, row by row, the ninth column of a 9-dot cell left out, since it
// only repeats the eighth for line-drawing characters), its foreground and its background colour
// as 24-bit numbers. A cell has at most two colours; the darker is taken as the background, so
// light text on a dark ground reads as itself (the pages the tests read are all of that kind).
// With withPng, also the screenshot itself as a PNG data URL.
async function cellsInPage(columns, rows, withPng) {
  const image = await window.veldrixPc.ci.screenshot();
  let png = null;
  if (withPng) {
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext("2d").putImageData(image, 0, 0);
    png = canvas.toDataURL("image/png");
  }
  const width = image.width / columns;
  const height = image.height / rows;
  const glyphWidth = Math.min(width, 8);
  const data = image.data;
  const cells = [];
  for (let row = 0; row < rows; row++) {
    for (let column = 0; column < columns; column++) {
      const colours = new Map();
      const pixels = [];
      for (let y = 0; y < height; y++) {
        for (let x = 0; x < glyphWidth; x++) {
          const at = ((row * height + y) * image.width + column * width + x) * 4;
          const colour = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
          pixels.push(colour);
          colours.set(colour, (colours.get(colour) || 0) + 1);
        }
      }
      let background = pixels[0];
      const brightness = (colour) => (colour >> 16) + ((colour >> 8) & 0xff) + (colour & 0xff);
      for (const colour of colours.keys()) {
        if (brightness(colour) < brightness(background)) background = colour;
      }
      let foreground = background;
      let glyph = "";
      for (let at = 0; at < pixels.length; at += 4) {
        let nibble = 0;
        for (let bit = 0; bit < 4; bit++) {
          if (pixels[at + bit] !== background) {
            nibble |= 8 >> bit;
            foreground = pixels[at + bit];
          }
        }
        glyph += nibble.toString(16);
      }
      cells.push({ glyph, foreground, background });
    }
  }
  return { width: image.width, height: image.height, cells, png };
}

export async function grabScreen(page, { withPng = false } = {}) {
  return new Screen(await page.evaluate(cellsInPage, COLUMNS, ROWS, withPng));
}

export class Screen {
  constructor(shot) {
    this.width = shot.width;
    this.height = shot.height;
    this.cells = shot.cells;
    this.png = shot.png ? Buffer.from(shot.png.split(",")[1], "base64") : null;
  }

  // Column and row count from 1, as on the PC.
  cell(column, row) {
    return this.cells[(row - 1) * COLUMNS + (column - 1)];
  }

  blank(column, row) {
    return !/[^0]/.test(this.cell(column, row).glyph);
  }

  // How many cells of a row show something.
  filled(row) {
    let count = 0;
    for (let column = 1; column <= COLUMNS; column++) {
      if (!this.blank(column, row)) count++;
    }
    return count;
  }
}

// CP437 as Unicode, for the texts the tests compare with.
const CP437_HIGH =
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" +
  "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

export function cp437(byte) {
  return byte < 0x80 ? String.fromCharCode(byte) : CP437_HIGH[byte - 0x80];
}

export class Font {
  constructor() {
    this.characters = new Map(); // glyph -> character
  }

  // Takes the glyphs of cells that are known to show the given characters.
  learn(screen, column, row, text) {
    [...text].forEach((character, at) => {
      const glyph = screen.cell(column + at, row).glyph;
      if (!this.characters.has(glyph)) this.characters.set(glyph, character);
    });
  }

  get size() {
    return this.characters.size;
  }

  // Whether the row shows the text from the column on.
  shows(screen, column, row, text) {
    return this.text(screen, row).slice(column - 1, column - 1 + [...text].length) === text;
  }

  // A row's text; a glyph the font does not know reads as U+FFFD.
  text(screen, row) {
    let text = "";
    for (let column = 1; column <= COLUMNS; column++) {
      const glyph = screen.cell(column, row).glyph;
      text += this.characters.get(glyph) ?? (screen.blank(column, row) ? " " : "\ufffd");
    }
    return text;
  }

  dump(screen) {
    const lines = [];
    for (let row = 1; row <= ROWS; row++) {
      lines.push(String(row).padStart(2) + "|" + this.text(screen, row) + "|");
    }
    return lines.join("\n");
  }
}
