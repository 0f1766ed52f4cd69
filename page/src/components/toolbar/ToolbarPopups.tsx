import { CODE_LANGUAGES } from "../../lib/markdown/codeLanguages";
import { COLOR_PALETTE, FONT_NAMES, FONT_SIZES } from "../../lib/templates";

export type PopupKind =
  "language" | "textColor" | "background" | "fontName" | "fontSize";

export interface OpenPopup {
  kind: PopupKind;
  /** Window coordinates: the button's left edge and its bottom edge plus 6 px. */
  left: number;
  top: number;
}

export interface ToolbarPopupProps {
  popup: OpenPopup;
  onClose(): void;
  onLanguage(value: string): void;
  onStyle(property: string, value: string): void;
}

function Palette({
  property,
  initial,
  onPick,
}: {
  property: "color" | "background";
  initial: string;
  onPick(property: string, value: string): void;
}) {
  return (
    <div
      className="kp-popup-palette"
      role="dialog"
      aria-label={property === "color" ? "文字颜色" : "背景色"}
    >
      <div className="kp-popup-swatches">
        {COLOR_PALETTE.map((color) => (
          <button
            key={color}
            type="button"
            className="kp-popup-swatch"
            title={color}
            aria-label={color}
            style={{ background: color }}
            onClick={() => onPick(property, color)}
          />
        ))}
      </div>
      <div className="kp-popup-divider" />
      <label className="kp-popup-custom">
        <span>自定义</span>
        <input
          type="color"
          defaultValue={initial}
          onChange={(event) => onPick(property, event.target.value)}
        />
      </label>
    </div>
  );
}

/**
 * The open pop-up of the toolbar over a transparent layer that covers the
 * window; a click on the layer closes it without applying anything.
 */
export function ToolbarPopup({
  popup,
  onClose,
  onLanguage,
  onStyle,
}: ToolbarPopupProps) {
  let content;
  switch (popup.kind) {
    case "language":
      content = (
        <div
          className="kp-popup-languages"
          role="listbox"
          aria-label="选择语言"
        >
          <div className="kp-popup-heading">选择语言</div>
          {CODE_LANGUAGES.map((language) => (
            <button
              key={language.label}
              type="button"
              role="option"
              aria-selected={false}
              className="kp-popup-item"
              onClick={() => onLanguage(language.value)}
            >
              {language.label}
            </button>
          ))}
        </div>
      );
      break;
    case "textColor":
      content = <Palette property="color" initial="#000000" onPick={onStyle} />;
      break;
    case "background":
      content = (
        <Palette property="background" initial="#ffff00" onPick={onStyle} />
      );
      break;
    case "fontName":
      content = (
        <div className="kp-popup-fonts" role="listbox" aria-label="字体">
          {FONT_NAMES.map((font) => (
            <button
              key={font}
              type="button"
              role="option"
              aria-selected={false}
              className="kp-popup-item"
              style={{ fontFamily: font }}
              onClick={() => onStyle("font-family", `'${font}'`)}
            >
              {font}
            </button>
          ))}
        </div>
      );
      break;
    case "fontSize":
      content = (
        <div className="kp-popup-sizes" role="listbox" aria-label="字号">
          {FONT_SIZES.map((size) => (
            <button
              key={size}
              type="button"
              role="option"
              aria-selected={false}
              className="kp-popup-item"
              style={{ fontSize: size }}
              onClick={() => onStyle("font-size", size)}
            >
              {size}
            </button>
          ))}
        </div>
      );
      break;
  }
  return (
    <>
      <div
        className="kp-popup-layer"
        data-testid="popup-layer"
        onClick={onClose}
      />
      <div className="kp-popup" style={{ left: popup.left, top: popup.top }}>
        {content}
      </div>
    </>
  );
}
