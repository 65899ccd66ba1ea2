<TYPE>TColor = (Red, Green);</TYPE>
<CONST>Max = 10;</CONST>
<TYPE>TSize = integer;</TYPE>
<COMPONENT CLASS="TA"></COMPONENT><COMPONENT CLASS="TB">b</COMPONENT>
outside <WEBCOMPONENT NAME="Head" CLASS="THead" FILE="head.tpl"/> text
