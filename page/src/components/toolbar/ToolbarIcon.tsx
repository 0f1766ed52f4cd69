import type { IconDefinition } from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";

const SIZE = 18;

/** An 18-pixel Font Awesome icon, or a text icon ("H1", "A+") in a box of the same size. */
export function ToolbarIcon({
  icon,
  color,
}: {
  icon: IconDefinition | string;
  color: string;
}) {
  if (typeof icon === "string") {
    return (
      <span
        className="kp-toolbar-text-icon"
        aria-hidden="true"
        style={{
          width: SIZE,
          height: SIZE,
          lineHeight: `${SIZE}px`,
          fontSize: SIZE * 0.85,
          color,
        }}
      >
        {icon}
      </span>
    );
  }
  return <FaIcon icon={icon} style={{ width: SIZE, height: SIZE, color }} />;
}
