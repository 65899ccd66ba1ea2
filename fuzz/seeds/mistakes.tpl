<COMPONENT CLASS="TShop" USES="Classes,,SysUtils" PROPERTIES="Count:Integer; Name:string;;x">
<METHD NAME="Hello">hi</METHOD>
<METHOD NAME="OnCreate" PARAMETER="a: Integer"><VAR>n: Integer</VAR><%= n %></method>
<VAR>i: Integer</VAR><VAR>j: Integer</VAR>
<EVENT NAME = "OnBuy">
<EVENT NAME='OnSell'/><EVENT NAME="OnPay RETURN="Boolean"/>
<WEBCOMPONENT FILENAME="carts" NAME="Cart" CLASS="TCart"/>
<WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart s"/>
<TYPE>TMode = (mA, mB);</TYPE><CONST>D: TMode = mA;</CONST>
<p>Set <var>n</var> to
one</p><VARIANT>x</VAR>
<COMPONENT CLASS="TInner"></COMPONENT>
<% if a then
</COMPONENT>
