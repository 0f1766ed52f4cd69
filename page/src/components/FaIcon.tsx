// A Font Awesome icon drawn straight from its definition as one inline <svg>.
// The icon definitions carry their own view box and path; drawing them here
// keeps Font Awesome's runtime (its style injection and per-icon element
// building) off the page's start-up, where a long draft list draws hundreds.

import type { CSSProperties } from "react";
import type { IconDefinition } from "@fortawesome/free-solid-svg-icons";

export interface FaIconProps {
  icon: IconDefinition;
  className?: string;
  style?: CSSProperties;
}

export function FaIcon({ icon, className, style }: FaIconProps) {
  const [width, height, , , path] = icon.icon;
  return (
    <svg
      className={`svg-inline--fa${className ? ` ${className}` : ""}`}
      data-prefix={icon.prefix}
      data-icon={icon.iconName}
      viewBox={`0 0 ${width} ${height}`}
      style={style}
      aria-hidden="true"
      focusable="false"
      role="img"
    >
      {typeof path === "string" ? (
        <path fill="currentColor" d={path} />
      ) : (
        path.map((d) => <path key={d} fill="currentColor" d={d} />)
      )}
    </svg>
  );
}
